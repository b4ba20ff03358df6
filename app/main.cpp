#include "app/application.h"

int main(int argc, char** argv) { return ichi::runProgram(argc, argv); }
