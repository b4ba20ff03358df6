#pragma once
// The shelf's problem files, read from the source tree as the program
// carries them.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace ichi::test {

struct ShelfFile {
  std::string name, text;
};

inline std::vector<ShelfFile> shelfFiles() {
  std::vector<ShelfFile> out;
  for (const auto& e : std::filesystem::directory_iterator(ICHI_PROBLEMS))
    if (e.path().extension() == ".json") {
      std::ifstream f(e.path(), std::ios::binary);
      std::stringstream s;
      s << f.rdbuf();
      out.push_back({e.path().filename().string(), s.str()});
    }
  std::sort(out.begin(), out.end(), [](const ShelfFile& a, const ShelfFile& b) { return a.name < b.name; });
  return out;
}

}  // namespace ichi::test
