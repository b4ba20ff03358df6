// The browser's side of the program: a Board whose every call goes to the
// page's script (web/page.js), and a handful of C functions the page calls.
// The page holds no rules: it shows what the board is told and passes on
// clicks, the timer and Esc.

#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <map>
#include <vector>

#include "core/board.h"
#include "core/captions.h"
#include "core/help.h"
#include "core/json.h"
#include "core/keys.h"
#include "core/layout.h"
#include "core/pixels.h"
#include "core/menu.h"
#include "core/picture.h"
#include "core/predictioncompare.h"
#include "core/predictionlink.h"
#include "core/problemedit.h"
#include "core/problemfile.h"
#include "core/program.h"
#include "core/statement.h"
#include "core/textruns.h"
#include "core/worksheet.h"

namespace {

// clang-format off
EM_JS(std::uint32_t, js_tickCount, (), { return Module.board.tickCount() >>> 0; });
EM_JS(void, js_setMarkerTop, (int o, double top), { Module.board.setMarkerTop(o, top); });
EM_JS(double, js_markerLeft, (int o), { return Module.board.markerLeft(o); });
EM_JS(void, js_setGuide, (int g, double x1, double x2, double y1, double y2),
      { Module.board.setGuide(g, x1, x2, y1, y2); });
EM_JS(void, js_setText, (int t, const char* text, int bytes),
      { Module.board.setText(t, UTF8ToString(text, bytes)); });
EM_JS(void, js_moveText, (int t, int left, int top), { Module.board.moveText(t, left, top); });
EM_JS(int, js_isChecked, (int c), { return Module.board.isChecked(c) ? 1 : 0; });
// The speed box's text, copied into the module's memory; the caller frees it.
EM_JS(char*, js_speedText, (), {
  const s = Module.board.speedText();
  const n = lengthBytesUTF8(s) + 1;
  const p = _malloc(n);
  stringToUTF8(s, p, n);
  return p;
});
EM_JS(void, js_setNextEnabled, (int on), { Module.board.setNextEnabled(on !== 0); });
// The panel's face measured by the page: a run's advance, a digit's ink
// (its left edge from the origin and its width) into out[0], out[1].
EM_JS(double, js_advance, (const char* run, int bytes, int pixels),
      { return Module.board.advance(UTF8ToString(run, bytes), pixels); });
EM_JS(void, js_digitInk, (int digit, int pixels, double* out), {
  const ink = Module.board.digitInk(digit, pixels);
  HEAPF64[out >> 3] = ink[0];
  HEAPF64[(out >> 3) + 1] = ink[1];
});
// clang-format on

class WebBoard final : public ichi::Board {
 public:
  std::uint32_t tickCount() override { return js_tickCount(); }
  void setMarkerTop(ichi::Object o, double top) override { js_setMarkerTop(static_cast<int>(o), top); }
  double markerLeft(ichi::Object o) override { return js_markerLeft(static_cast<int>(o)); }
  void setGuide(ichi::Guide g, double x1, double x2, double y1, double y2) override {
    js_setGuide(static_cast<int>(g), x1, x2, y1, y2);
  }
  void setText(ichi::TextBox t, std::string_view text) override {
    js_setText(static_cast<int>(t), text.data(), static_cast<int>(text.size()));
  }
  void moveText(ichi::TextBox t, int left, int top) override { js_moveText(static_cast<int>(t), left, top); }
  bool isChecked(ichi::CheckBox c) override { return js_isChecked(static_cast<int>(c)) != 0; }
  std::string speedText() override {
    char* p = js_speedText();
    std::string s = p ? p : "";
    std::free(p);
    return s;
  }
  void setNextEnabled(bool enabled) override { js_setNextEnabled(enabled ? 1 : 0); }
  ichi::TextMetrics* panelMetrics() override { return &metrics_; }

 private:
  class Face final : public ichi::TextMetrics {
   public:
    double advance(std::string_view run, int pixels) override {
      return js_advance(run.data(), static_cast<int>(run.size()), pixels);
    }
    ichi::GlyphInk digitInk(char digit, int pixels) override {
      double ink[2] = {0, 0};
      js_digitInk(digit - '0', pixels, ink);
      return {ink[0], ink[1]};
    }
  } metrics_;
};

// The panel's picture as the page holds it: each call hands over only what
// changed since the last, as numbers in the module's memory for the page to
// read in place (web/painter.js reads them in this order):
//   the areas changed up to the travellers' lines, then those of the overlays:
//     each n, then left, top, right, bottom each;
//   the ids gone: n, then each id;
//   layers whose order is not the one before with the gone taken out and the
//     new put at the end: n, then each layer, its item count and their ids;
//   the items new or changed: n, then each item:
//     id, layer, kind, colour, width, flags (1 smoothed, 2 in the paper's colour),
//     the points kept from those the page has, how many follow, then x, y each,
//     the pieces kept likewise, how many follow, then from x, from y, to x, to y,
//       order and path points each (the travellers' layer),
//     its bounds (left, top, right, bottom),
//     and for a text: its top left x, y, its size in pixels, its text, how
//       many runs, then x, dx, scale and the run's text each (a text as its
//       offset and length in bytes in what ichi_picture_text gives).
// A line that grew comes as its new points and pieces only.
class PictureFeed {
 public:
  void reset() {
    held_.clear();
    for (auto& o : order_) o.clear();
    revisions_.fill(~std::uint64_t{0});
    stamp_ = 0;
  }

  const double* take(ichi::Picture& p, bool all) {
    if (all) reset();
    out_.clear();
    text_.clear();
    ichi::Picture::Changes changed = p.takeChanges();
    if (all) changed = {{ichi::Picture::panelArea()}, {ichi::Picture::panelArea()}, {}};
    for (const std::vector<ichi::Area>* areas : {&changed.drawing, &changed.overlays}) {
      put(static_cast<double>(areas->size()));
      for (const ichi::Area& a : *areas) put({a.left, a.top, a.right, a.bottom});
    }

    ++epoch_;
    std::vector<double> gone, orders;
    std::vector<std::pair<const ichi::PictureItem*, Held*>> items;
    std::size_t layersReordered = 0;
    for (std::size_t l = 0; l < ichi::kLayers; ++l) {
      const auto layer = static_cast<ichi::Layer>(l);
      if (p.revision(layer) == revisions_[l]) continue;
      revisions_[l] = p.revision(layer);
      std::vector<std::uint32_t> now, expected, fresh;
      for (const ichi::PictureItem& it : p.layer(layer)) {
        now.push_back(it.id);
        auto h = held_.find(it.id);
        if (h == held_.end()) {
          fresh.push_back(it.id);
          items.push_back({&it, nullptr});
        } else {
          h->second.seen = epoch_;
          if (it.version > stamp_) items.push_back({&it, &h->second});
        }
      }
      for (const std::uint32_t id : order_[l]) {
        auto h = held_.find(id);
        if (h->second.seen == epoch_) {
          expected.push_back(id);
        } else {
          gone.push_back(id);
          held_.erase(h);
        }
      }
      expected.insert(expected.end(), fresh.begin(), fresh.end());
      if (expected != now) {
        ++layersReordered;
        orders.push_back(static_cast<double>(l));
        orders.push_back(static_cast<double>(now.size()));
        orders.insert(orders.end(), now.begin(), now.end());
      }
      order_[l] = std::move(now);
    }
    put(static_cast<double>(gone.size()));
    out_.insert(out_.end(), gone.begin(), gone.end());
    put(static_cast<double>(layersReordered));
    out_.insert(out_.end(), orders.begin(), orders.end());
    put(static_cast<double>(items.size()));
    for (auto& [it, was] : items) item(*it, was);
    stamp_ = p.stamp();
    return out_.data();
  }

  const char* text() const { return text_.c_str(); }

 private:
  struct Held {
    std::uint64_t seen = 0;
    // A line's points and pieces as the page has them, to send only what
    // follows the part that stayed.
    std::vector<ichi::Point> points;
    std::vector<ichi::PictureItem::Piece> pieces;
  };

  void put(double v) { out_.push_back(v); }
  void put(std::initializer_list<double> v) { out_.insert(out_.end(), v); }

  template <class T>
  static std::size_t kept(const std::vector<T>& was, const std::vector<T>& now) {
    std::size_t k = 0;
    while (k < was.size() && k < now.size() && was[k] == now[k]) ++k;
    return k;
  }

  void item(const ichi::PictureItem& it, Held* was) {
    const bool line = it.layer == ichi::Layer::Lines;
    if (!was) {
      Held& h = held_[it.id];
      h.seen = epoch_;
      was = &h;
    }
    put({static_cast<double>(it.id), static_cast<double>(it.layer), static_cast<double>(it.kind),
         static_cast<double>(it.colour & 0xFFFFFF), static_cast<double>(it.width),
         static_cast<double>((it.smooth ? 1 : 0) | (it.paper ? 2 : 0))});
    const std::size_t points = line ? kept(was->points, it.points) : 0;
    put({static_cast<double>(points), static_cast<double>(it.points.size() - points)});
    for (std::size_t i = points; i < it.points.size(); ++i) put({it.points[i].x, it.points[i].y});
    const std::size_t pieces = line ? kept(was->pieces, it.pieces) : 0;
    put({static_cast<double>(pieces), static_cast<double>(it.pieces.size() - pieces)});
    for (std::size_t i = pieces; i < it.pieces.size(); ++i) {
      const ichi::PictureItem::Piece& q = it.pieces[i];
      put({q.from.x, q.from.y, q.to.x, q.to.y, static_cast<double>(q.order), static_cast<double>(q.pathPoints)});
    }
    if (line) {
      was->points = it.points;
      was->pieces = it.pieces;
    }
    put({it.bounds.left, it.bounds.top, it.bounds.right, it.bounds.bottom});
    if (it.kind != ichi::PictureItem::Kind::Text) return;
    put({it.at.x, it.at.y, static_cast<double>(it.pixels), static_cast<double>(text_.size()),
         static_cast<double>(it.text.size()), static_cast<double>(it.runs.size())});
    text_ += it.text;
    for (const ichi::TextRun& r : it.runs) {
      put({r.x, r.dx, r.scale, r.left, r.right, static_cast<double>(text_.size()), static_cast<double>(r.text.size())});
      text_ += r.text;
    }
  }

  std::map<std::uint32_t, Held> held_;
  std::array<std::vector<std::uint32_t>, ichi::kLayers> order_;
  std::array<std::uint64_t, ichi::kLayers> revisions_{};
  std::uint64_t stamp_ = 0, epoch_ = 0;
  std::vector<double> out_;
  std::string text_;
};

WebBoard board;
std::unique_ptr<ichi::Program> program;
PictureFeed feed;

// The problem on the window; the window's own one before the program starts.
const ichi::Problem& shownProblem() { return program ? program->problem() : ichi::defaultProblem(); }

std::vector<ichi::pixels::Rect> cover;  // the last line control asked about


const char* itemName(ichi::menu::Item id) {
  using I = ichi::menu::Item;
  switch (id) {
    case I::Copy: return "copy";
    case I::Save: return "save";
    case I::Print: return "print";
    case I::PrintBlank: return "printBlank";
    case I::PrintWorksheet: return "printWorksheet";
    case I::PrintAnswerKey: return "printAnswerKey";
    case I::Shelf: return "shelf";
    case I::Back: return "back";
    case I::Pause: return "pause";
    case I::Colour: return "colour";
    case I::Answers: return "answers";
    case I::FineGrid: return "fineGrid";
    case I::OpenProblem: return "openProblem";
    case I::MakeProblem: return "makeProblem";
    case I::HandOut: return "handOut";
    case I::CopyLink: return "copyLink";
    case I::DefaultProblem: return "defaultProblem";
    case I::Help: return "help";
    case I::Predict: return "predict";
    case I::ClearPrediction: return "clearPrediction";
    case I::ComparePrediction: return "comparePrediction";
    case I::CopyPredictionLink: return "copyPredictionLink";
    case I::ClassPredictions: return "classPredictions";
  }
  return "";
}


std::vector<std::string> unitFields(std::string_view text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find('\x1f', start);
    out.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return out;
    start = end + 1;
  }
}

// A document the page reads, kept until the next call that writes one.
const char* kept(std::string& at, ichi::json::Writer& w) {
  at = w.take();
  return at.c_str();
}

void numbers(ichi::json::Writer& w, const std::vector<double>& v) {
  w.open('[');
  for (const double x : v) w.number(x);
  w.close();
}

// The problem's small graph on `size` px: {"lines": [[x, y, ...] ×3], "columns", "rows"}.
void preview(ichi::json::Writer& w, const ichi::Problem& problem, double size) {
  const ichi::Preview p = ichi::previewOf(problem, size);
  w.open('{').key("lines").open('[');
  for (std::size_t i = 0; i < 3; ++i) {
    w.open('[');
    for (const auto& [x, y] : p.lines[i]) w.number(x).number(y);
    w.close();
  }
  w.close().key("columns");
  numbers(w, p.columns);
  w.key("rows");
  numbers(w, p.rows);
  w.close();
}

// The problem's statement as the worksheet prints it: ["…", …].
void paragraphs(ichi::json::Writer& w, const ichi::Problem& p) {
  w.open('[');
  for (const std::string& para : ichi::statementParagraphs(p)) w.string(para);
  w.close();
}

const char* formJson(const ichi::ProblemForm& f) {
  static std::string json;
  ichi::json::Writer w;
  w.open('{').key("fields").open('[');
  for (const std::string* s : {&f.title, &f.road, &f.minutes, &f.names[0], &f.names[1], &f.names[2], &f.points[0],
                               &f.points[1], &f.points[2], &f.text, &f.top, &f.bottom, &f.clock})
    w.string(*s);
  w.close().close();
  return kept(json, w);
}

const char* shortcutJson(const ichi::Shortcut& s) {
  static std::string json;
  ichi::json::Writer w;
  w.open('{').key("points").string(s.points).key("error").string(s.error).close();
  return kept(json, w);
}

// The form's fields, in formJson's order; what follows them is the caller's.
constexpr std::size_t kFormFields = 13;
std::optional<ichi::ProblemForm> formOfFields(const std::vector<std::string>& v) {
  if (v.size() < kFormFields) return std::nullopt;
  return ichi::ProblemForm{v[0], v[1], v[2], {v[3], v[4], v[5]}, {v[6], v[7], v[8]}, v[9], v[10], v[11], v[12]};
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* ichi_layout() {
  static const std::string text(ichi::layout::json());
  return text.c_str();
}

// The help, as the desktop's F1 shows it; with or without the answers.
EMSCRIPTEN_KEEPALIVE const char* ichi_help(int showAnswers) {
  static std::string text;
  text = ichi::helpText(shownProblem(), showAnswers != 0);
  return text.c_str();
}

// The teacher's menu: [{id, index, name, key, toggles, separatorAfter}], in
// its order, each with the key the key table gives it (保存 also with its SVG
// form's, "svgKey").
EMSCRIPTEN_KEEPALIVE const char* ichi_menu() {
  static const std::string text = [] {
    ichi::json::Writer w;
    w.open('[');
    int index = 0;
    for (const ichi::menu::Row& r : ichi::menu::items()) {
      w.open('{').key("id").string(itemName(r.id)).key("index").number(index++).key("name").string(r.name);
      w.key("key").string(ichi::keys::shown(r.id));
      if (r.id == ichi::menu::Item::Save) w.key("svgKey").string(ichi::keys::shownSaveSvg());
      w.key("toggles").boolean(r.toggles).key("separatorAfter").boolean(r.separatorAfter).close();
    }
    return w.close().take();
  }();
  return text.c_str();
}

// Menu row `index` as the program stands: bit 0 it can act, bit 1 its switch is on.
EMSCRIPTEN_KEEPALIVE int ichi_menu_state(int index) {
  const auto rows = ichi::menu::items();
  if (!program || index < 0 || index >= static_cast<int>(rows.size())) return 0;
  const ichi::menu::Item id = rows[static_cast<std::size_t>(index)].id;
  return (ichi::menu::enabled(id, *program) ? 1 : 0) | (ichi::menu::checked(id, *program) ? 2 : 0);
}

// A key pressed: its name as KeyboardEvent.key gives it, the modifiers
// (bit 0 Ctrl or ⌘, 1 Shift, 2 Alt), whether it repeats, and where the
// keyboard is (keys::Focus). {"taken", "act": the menu item's id, "next",
// "stop", "openMenu", "saveSvg" or "draw", or null; "closeMenu"; for "draw",
// "draw": the prediction's key as ichi_predict takes it, and "longer"}.
EMSCRIPTEN_KEEPALIVE const char* ichi_key(const char* key, int mods, int repeat, int focus) {
  static std::string json;
  ichi::json::Writer w;
  w.open('{');
  ichi::keys::Answer a;
  if (program && key && focus >= 0 && focus <= static_cast<int>(ichi::keys::Focus::Dialog))
    a = ichi::keys::answer({key, static_cast<std::uint8_t>(mods & 7), repeat != 0}, static_cast<ichi::keys::Focus>(focus),
                           *program, ichi::keys::Screen::Page);
  w.key("taken").boolean(a.taken).key("act");
  if (!a.act) w.null();
  else {
    using D = ichi::keys::Does;
    switch (a.act->does) {
      case D::Next: w.string("next"); break;
      case D::Stop: w.string("stop"); break;
      case D::OpenMenu: w.string("openMenu"); break;
      case D::SaveSvg: w.string("saveSvg"); break;
      case D::Item: w.string(itemName(a.act->item)); break;
      case D::Draw:
        w.string("draw").key("draw").number(static_cast<int>(a.act->draw)).key("longer").boolean(a.act->longer);
        break;
    }
  }
  w.key("closeMenu").boolean(a.closeMenu).close();
  return kept(json, w);
}

// A fresh program on the page's freshly built stage: the window has loaded.
EMSCRIPTEN_KEEPALIVE void ichi_start() {
  program = std::make_unique<ichi::Program>(board);
  feed.reset();
  program->startUp();
}

// ---- the problem editor ----------------------------------------------------
// A form travels as its fields joined by U+001F: title, road, minutes, the
// three names, the three travellers' points (one "minute, metres" a line),
// then the optional text, top and bottom places and clock caption.

// The program's problem as the form shows it: {"fields": [13 strings]}.
EMSCRIPTEN_KEEPALIVE const char* ichi_problem_form() {
  return formJson(ichi::formOf(shownProblem()));
}

// The window's own problem in the same form.
EMSCRIPTEN_KEEPALIVE const char* ichi_default_form() { return formJson(ichi::formOf(ichi::defaultProblem())); }

// What is typed, read as a file is: {"error": "", "file": the problem's
// file, "preview": {"lines": [[x, y, ...] ×3], "columns", "rows"}} on `size`
// px, or {"error": why, "file": ""}.
EMSCRIPTEN_KEEPALIVE const char* ichi_read_form(const char* text, double size) {
  static std::string json;
  const std::vector<std::string> v = unitFields(text ? text : "");
  const std::optional<ichi::ProblemForm> f = formOfFields(v);
  ichi::json::Writer w;
  w.open('{').key("error");
  if (!f || v.size() != kFormFields) {
    w.string("書き込み欄がそろっていません").key("file").string("").close();
    return kept(json, w);
  }
  const ichi::ProblemOrError r = ichi::readForm(*f);
  w.string(r.error).key("file");
  if (!r.problem) {
    w.string("").close();
    return kept(json, w);
  }
  w.string(ichi::writeProblem(*r.problem)).key("preview");
  preview(w, *r.problem, size);
  w.key("statement");
  paragraphs(w, *r.problem);
  w.close();
  return kept(json, w);
}

// The shortcuts: the form's fields, then what is typed beside the
// button (the set-off minute and the speed of a walk; the minutes of a
// stop), U+001F between. {"points": traveller `lane`'s points with the
// walk or stop added, "error": ""}, or {"points": "", "error": why}.
EMSCRIPTEN_KEEPALIVE const char* ichi_add_walk(const char* text, int lane, int fromPark) {
  const std::vector<std::string> v = unitFields(text ? text : "");
  const std::optional<ichi::ProblemForm> f = formOfFields(v);
  if (!f || v.size() != kFormFields + 2 || lane < 0 || lane > 2) return shortcutJson({"", "書き込み欄がそろっていません"});
  return shortcutJson(ichi::addWalk(*f, static_cast<std::size_t>(lane), v[kFormFields], fromPark != 0, v[kFormFields + 1]));
}

EMSCRIPTEN_KEEPALIVE const char* ichi_add_stop(const char* text, int lane) {
  const std::vector<std::string> v = unitFields(text ? text : "");
  const std::optional<ichi::ProblemForm> f = formOfFields(v);
  if (!f || v.size() != kFormFields + 1 || lane < 0 || lane > 2) return shortcutJson({"", "書き込み欄がそろっていません"});
  return shortcutJson(ichi::addStop(*f, static_cast<std::size_t>(lane), v[kFormFields]));
}

// The window's own problem as a file: 元の問題に戻す.
EMSCRIPTEN_KEEPALIVE const char* ichi_default_file() {
  static const std::string out = ichi::writeProblem(ichi::defaultProblem());
  return out.c_str();
}

// The program's problem as a file, for a link or a handed-out page.
EMSCRIPTEN_KEEPALIVE const char* ichi_problem_file() {
  static std::string out;
  out = ichi::writeProblem(shownProblem());
  return out.c_str();
}

// The problem in `bytes` bytes of a file or link: "" once it is the
// program's problem (the start-up picture shown), or why it is not; the
// problem stays as it was then.
EMSCRIPTEN_KEEPALIVE const char* ichi_open_problem(const char* bytes, int size) {
  static std::string message;
  const ichi::ProblemOrError r =
      ichi::readProblem(std::string_view(bytes ? bytes : "", bytes && size > 0 ? static_cast<std::size_t>(size) : 0));
  message = r.error;
  if (r.problem && program) program->setProblem(*r.problem);
  return message.c_str();
}

// What the reader says of a problem of `bytes` bytes when that is more than
// it takes, else "": the page refuses a larger link or file before it
// decodes or reads it (`kind` 0: a file, 1: a link, 2: the page's own).
EMSCRIPTEN_KEEPALIVE const char* ichi_oversized(double bytes, int kind) {
  static std::string message;
  message = bytes <= static_cast<double>(ichi::kMaxProblemBytes) ? ""
            : kind == 0 ? ichi::oversizedMessage(static_cast<std::uint64_t>(bytes))
                        : ichi::oversizedLinkMessage(kind == 2);
  return message.c_str();
}

// The problem in a link's text after "#problem=" (base64url), or in the
// page's own <meta name="ichi-problem"> when `held`: as ichi_open_problem.
EMSCRIPTEN_KEEPALIVE const char* ichi_open_link(const char* text, int held) {
  static std::string message;
  const ichi::ProblemOrError r = ichi::readProblemLink(text ? text : "", held != 0);
  message = r.error;
  if (r.problem && program) program->setProblem(*r.problem);
  return message.c_str();
}

// The names the problem puts on the buttons, the clock and the lanes, as
// JSON: {"buttons": [{"index", "caption", "accessibleName"}], "clock", "labels": [{"name", "text"}]}.
EMSCRIPTEN_KEEPALIVE const char* ichi_captions() {
  static std::string json;
  const ichi::Problem& p = shownProblem();
  const ichi::Captions c = ichi::captionsFor(p);
  ichi::json::Writer w;
  w.open('{').key("buttons").open('[');
  for (const ichi::Captions::ButtonText& b : c.buttons) {
    w.open('{').key("index").number(static_cast<int>(b.id)).key("caption").string(b.caption);
    w.key("accessibleName").string(b.accessibleName).close();
  }
  w.close().key("clock").string(c.clock).key("places").open('[');
  for (const ichi::Captions::PlaceText& t : c.places) {
    w.open('{').key("name").string(t.name).key("text").string(t.text);
    w.key("x").number(t.at.x).key("y").number(t.at.y).key("w").number(t.at.w).key("h").number(t.at.h).close();
  }
  w.close().key("axes").string(ichi::sheet::axesCaption(p)).key("title").string(p.title).key("statement");
  paragraphs(w, p);
  w.key("labels").open('[');
  for (const ichi::Captions::LabelText& l : c.lanes) w.open('{').key("name").string(l.name).key("text").string(l.text).close();
  w.close().close();
  return kept(json, w);
}

EMSCRIPTEN_KEEPALIVE void ichi_click(int button) {
  if (program && button >= 0 && button <= static_cast<int>(ichi::Button::end))
    program->click(static_cast<ichi::Button>(button));
}

EMSCRIPTEN_KEEPALIVE void ichi_wake() {
  if (program) program->wake();
}

EMSCRIPTEN_KEEPALIVE void ichi_stop() {
  if (program) program->stop();
}

// What to arm next: 0 nothing (clicks only), 1 a timer for ichi_wait_at(), 2 次.
EMSCRIPTEN_KEEPALIVE int ichi_wait_kind() { return program ? static_cast<int>(program->wait().kind) : 0; }
EMSCRIPTEN_KEEPALIVE std::uint32_t ichi_wait_at() { return program ? program->wait().at : 0; }
EMSCRIPTEN_KEEPALIVE int ichi_ended() { return program && program->ended() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int ichi_minute() { return program ? program->minute() : 0; }
EMSCRIPTEN_KEEPALIVE int ichi_depth() { return program ? static_cast<int>(program->depth()) : 0; }
// The device pixels a line control covers, by the rule both screens share:
// how many rectangles, then part k (x, y, w, h) of rectangle i.
EMSCRIPTEN_KEEPALIVE int ichi_line_cover(double x1, double y1, double x2, double y2, int width, int dashed, double ratio) {
  cover = ichi::pixels::lineControl(x1, y1, x2, y2, width, dashed != 0, ratio);
  return static_cast<int>(cover.size());
}
EMSCRIPTEN_KEEPALIVE int ichi_cover_part(int i, int k) {
  if (i < 0 || i >= static_cast<int>(cover.size())) return 0;
  const ichi::pixels::Rect& r = cover[static_cast<std::size_t>(i)];
  return k == 0 ? r.x : k == 1 ? r.y : k == 2 ? r.w : r.h;
}
EMSCRIPTEN_KEEPALIVE int ichi_next_enabled() { return program && program->nextEnabled() ? 1 : 0; }

EMSCRIPTEN_KEEPALIVE void ichi_toggle_pause() {
  if (program) program->togglePause();
}
EMSCRIPTEN_KEEPALIVE int ichi_paused() { return program && program->paused() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int ichi_step_back() { return program && program->stepBack() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int ichi_can_step_back() { return program && program->canStepBack() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int ichi_history_bytes() { return program ? static_cast<int>(program->history().bytes()) : 0; }

// The teacher's views of the panel: bit 0 colour, 1 answers, 2 the finer
// grid, 3 the prediction compared.
EMSCRIPTEN_KEEPALIVE void ichi_set_view(int bits) {
  if (program) program->setView({(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0});
}
EMSCRIPTEN_KEEPALIVE int ichi_view() {
  if (!program) return 0;
  const ichi::PanelView& v = program->panel().view();
  return (v.colour ? 1 : 0) | (v.answers ? 2 : 0) | (v.fineGrid ? 4 : 0) | (v.compare ? 8 : 0);
}

// ---- the pupils' predictions (core/prediction.h) ---------------------------

// 0 drawing on or off, 1 a press at panel px (x, y), 2 a key (x: Left,
// Right, Up, Down, Enter, Backspace; y: with Shift), 3 予想を消す. Whether
// it was the prediction's.
EMSCRIPTEN_KEEPALIVE int ichi_predict(int op, double x, double y) {
  if (!program) return 0;
  ichi::predict::Result r;
  if (op == 0) r = program->toggleDrawing();
  else if (op == 1) r = program->pressGraph(x, y);
  else if (op == 2 && x >= 0 && x <= 5) r = program->predictionKey(static_cast<ichi::predict::Key>(static_cast<int>(x)), y != 0);
  else if (op == 3) r = program->clearPredictions();
  return r.used ? 1 : 0;
}

// {"drawing", "note", "link" (the fragment, "" with no line), "compare":
// [texts]}: what the page shows of the predictions now.
EMSCRIPTEN_KEEPALIVE const char* ichi_prediction_state() {
  static std::string text;
  ichi::json::Writer w;
  w.open('{').key("drawing").boolean(program && program->predictions().drawing());
  w.key("note").string(program ? program->predictions().note() : std::string());
  w.key("link").string(program ? program->predictionLink().value_or("") : std::string());
  w.key("compare").open('[');
  if (program && program->panel().view().compare) {
    const ichi::predict::Comparison& c = program->panel().comparison();
    for (std::size_t i = 0; i < c.rows.size(); ++i) w.string(ichi::predict::rowText(c, i));
    if (c.rows.empty()) w.string(c.message);
  }
  w.close().close();
  return kept(text, w);
}

// A pupil's link opened on the page: its prediction, read against the
// problem shown (its problem opened first), in place of the one drawn. ""
// when it was taken, else why not.
EMSCRIPTEN_KEEPALIVE const char* ichi_load_prediction(const char* text, int size) {
  static std::string message;
  message.clear();
  if (!program || size < 0) return message.c_str();
  ichi::predict::LinesOrError r =
      ichi::predict::readPastedLink(program->problem(), std::string_view(text, static_cast<std::size_t>(size)));
  message = r.error;
  if (r.lines) program->loadPredictions(std::move(*r.lines));
  return message.c_str();
}

EMSCRIPTEN_KEEPALIVE int ichi_drawing() { return program && program->predictions().drawing() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int ichi_has_class() { return program && program->classPredictions() ? 1 : 0; }

// みんなの予想: the pasted links laid over the graph; the lines the page
// writes, as a JSON array.
EMSCRIPTEN_KEEPALIVE const char* ichi_class_predictions(const char* pasted, int size) {
  static std::string text;
  ichi::json::Writer w;
  w.open('[');
  if (program && size >= 0)
    for (const std::string& line :
         ichi::predict::summary(program->readClass(std::string_view(pasted, static_cast<std::size_t>(size)))))
      w.string(line);
  w.close();
  return kept(text, w);
}

// What a printed graph says it shows: the scenario and the minute.
EMSCRIPTEN_KEEPALIVE const char* ichi_shown_caption() {
  static std::string text;
  text = program ? program->shownCaption() : std::string();
  return text.c_str();
}

// The printed page's header, as the desktop prints it: {"title", "shows",
// "axes"}; `blank` for the blank graph.
EMSCRIPTEN_KEEPALIVE const char* ichi_printed_header(int blank) {
  static std::string json;
  const ichi::Problem& p = shownProblem();
  const ichi::PrintedHeader h = ichi::printedHeader(p, program ? program->shownCaption() : std::string(), blank != 0);
  ichi::json::Writer w;
  w.open('{').key("title").string(h.title).key("shows").string(h.shows).key("axes").string(h.axes).close();
  return kept(json, w);
}

// The window's caption: the program's own, after a teacher's problem's title.
EMSCRIPTEN_KEEPALIVE const char* ichi_window_caption() {
  static std::string text;
  text = ichi::windowCaption(shownProblem());
  return text.c_str();
}

// What changed in the panel's picture since the last call (PictureFeed);
// `all`: all of it, for a page that holds none. Null before the program.
EMSCRIPTEN_KEEPALIVE const double* ichi_picture_changes(int all) {
  return program ? feed.take(program->panel().picture(), all != 0) : nullptr;
}
// The texts of the runs that call handed over.
EMSCRIPTEN_KEEPALIVE const char* ichi_picture_text() { return feed.text(); }

// The worksheet of the program's problem as the core lays it out, on A4 in
// mm: {"width", "height", "margin", "items": [{"kind": "text"|"rule"|"graph"|"box",
// "x", "y", "w", "h", "points", "bold", "answer", "text"}]}; with
// `answers`, the answer key.
EMSCRIPTEN_KEEPALIVE const char* ichi_worksheet(int answers) {
  static std::string json;
  const ichi::sheet::Page page = ichi::sheet::worksheet(shownProblem(), answers != 0);
  using K = ichi::sheet::Item::Kind;
  ichi::json::Writer w;
  w.open('{').key("width").number(ichi::sheet::Page::kWidth).key("height").number(ichi::sheet::Page::kHeight);
  w.key("margin").number(ichi::sheet::Page::kMargin).key("items").open('[');
  for (const ichi::sheet::Item& it : page.items) {
    w.open('{').key("kind").string(it.kind == K::Text ? "text" : it.kind == K::Rule ? "rule" : it.kind == K::Graph ? "graph" : "box");
    w.key("x").number(it.x).key("y").number(it.y).key("w").number(it.w).key("h").number(it.h).key("points").number(it.points);
    w.key("bold").boolean(it.bold).key("answer").boolean(it.answer).key("text").string(it.text).close();
  }
  w.close().close();
  return kept(json, w);
}

// A shelf problem's file: {"error": "", "title", "statement": [...],
// "preview": {"lines", "columns", "rows"}} on `size` px, or {"error": why}.
EMSCRIPTEN_KEEPALIVE const char* ichi_shelf_entry(const char* text, double size) {
  static std::string json;
  const ichi::ProblemOrError r = ichi::readProblem(text ? text : "");
  ichi::json::Writer w;
  w.open('{').key("error").string(r.error);
  if (r.problem) {
    w.key("title").string(r.problem->title).key("statement");
    paragraphs(w, *r.problem);
    w.key("preview");
    preview(w, *r.problem, size);
  }
  w.close();
  return kept(json, w);
}
}  // extern "C"
