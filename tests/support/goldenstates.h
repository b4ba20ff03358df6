/*
 * Turns a JSON table into one list of rows, the listed ones first and then one per seed, whose
 * steps come from a fixed 32-bit generator so that a seed gives the same steps on every run and
 * platform.
 */
#pragma once
// The golden pictures' table of states (tests/shared/golden_states.json):
// its rows, the seeded ones made from their seeds as the table says.

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <cstdint>

namespace ichi::test {

struct GoldenRow {
  QString name;
  QJsonArray steps;
  QList<int> ratios;
  QString sameAs;
};

// A file that can't be opened or parsed gives an empty object, which tableRows turns into an empty
// list, not an error.
inline QJsonObject readJson(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QJsonDocument::fromJson(f.readAll()).object();
}

// The rows of the table, the seeded ones made from their seeds.
inline QList<GoldenRow> tableRows(const QString& path) {
  const QJsonObject t = readJson(path);
  QList<GoldenRow> rows;
  auto ratiosOf = [](const QJsonValue& v) {
    QList<int> r;
    for (const QJsonValue& x : v.toArray()) r << x.toInt();
    // Missing or empty ratios mean ratio 1 alone, so a row has at least one.
    return r.isEmpty() ? QList<int>{1} : r;
  };
  for (const QJsonValue& v : t[QStringLiteral("rows")].toArray()) {
    const QJsonObject o = v.toObject();
    rows.push_back({o[QStringLiteral("name")].toString(), o[QStringLiteral("steps")].toArray(),
                    ratiosOf(o[QStringLiteral("ratios")]), o[QStringLiteral("sameAs")].toString()});
  }
  const QJsonObject r = t[QStringLiteral("random")].toObject();
  const QJsonArray first = r[QStringLiteral("first")].toArray(), choices = r[QStringLiteral("choices")].toArray();
  const int length = r[QStringLiteral("length")].toInt();
  for (const QJsonValue& s : r[QStringLiteral("seeds")].toArray()) {
    // toInteger keeps seeds above the int range, where toInt would give 0.
    const auto seed = static_cast<std::uint32_t>(s[QStringLiteral("seed")].toInteger());
    std::uint32_t x = seed;
    QJsonArray steps;
    for (int i = 0; i < length; ++i) {
      // Xorshift on 32 bits: changing a shift, the order or the width changes every seeded row.
      // Seed 1 gives 270369 first, which picks index 1 of four entries. Seed 0 stays 0 and picks
      // index 0 each time.
      x ^= x << 13;
      x ^= x >> 17;
      x ^= x << 5;
      const QJsonArray& from = i == 0 ? first : choices;
      // The list's size is the divisor, so a list drawn from must not be empty.
      steps.append(from[static_cast<qsizetype>(x % static_cast<std::uint32_t>(from.size()))]);
    }
    // The closing steps come on top of length and use no draws.
    for (const QJsonValue& last : r[QStringLiteral("last")].toArray()) steps.append(last);
    rows.push_back({QStringLiteral("random seed %1").arg(seed), steps, ratiosOf(s[QStringLiteral("ratios")]), {}});
  }
  return rows;
}

}  // namespace ichi::test
