#pragma once
// The one window: every named control, the road map drawn as a stacking list
// of scene items, the graph panel, and the window-level operations the runs
// use (start-up, reset, drawGrid, quit, moving markers and guide lines).

#include <QWidget>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "app/scene.h"
#include "engine/eventseam.h"
#include "engine/pacing.h"
#include "engine/runstate.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace ichi {

class CaptionFrame;
class ColorButton;
class Gamen;

// Shape1 indices.
enum class Marker { B = 0, A = 1, Bus = 2 };

// The seven guide lines: index 0 of each array on the window, index 1 (and
// Line6) inside gamen.
enum class Guide { Line3_0, Line4_0, Line5_0, Line3_1, Line4_1, Line5_1, Line6 };

class Form1 : public QWidget {
  Q_OBJECT
 public:
  // Deeper nesting than this is refused: each nested run costs stack, and a
  // pupil clicking a scenario button over and over must not overflow it. One
  // level costs about 5 KiB (7 KiB with the sanitizers), so the deepest
  // nesting uses about 5% of the usual 8 MiB stack. A further click is also
  // refused when less than kStackReserve of the stack limit is left, which
  // only a much lowered limit (ulimit -s) makes happen.
  static constexpr int kMaxRunDepth = 64;
  static constexpr std::size_t kStackReserve = 256 * 1024;

  // What a scenario button runs.
  using Run = void (*)(Form1&);

  Form1();
  ~Form1() override;

  // Controls, by their names.
  ColorButton* a1() const { return a1_; }
  ColorButton* ab1() const { return ab1_; }
  ColorButton* b1() const { return b1_; }
  ColorButton* bus1() const { return bus1_; }
  ColorButton* abus1() const { return abus1_; }
  ColorButton* a2() const { return a2_; }
  ColorButton* ab2() const { return ab2_; }
  ColorButton* b2() const { return b2_; }
  ColorButton* bus2() const { return bus2_; }
  ColorButton* abus2() const { return abus2_; }
  ColorButton* tugihe() const { return tugihe_; }
  ColorButton* syoki() const { return syoki_; }
  QPushButton* end() const { return end_; }
  CaptionFrame* Frame1() const { return frame1_; }
  CaptionFrame* Frame2() const { return frame2_; }
  QCheckBox* sen() const { return sen_; }
  QCheckBox* iti() const { return iti_; }
  QCheckBox* atai2() const { return atai2_; }
  QCheckBox* jikan() const { return jikan_; }
  QCheckBox* atai() const { return atai_; }
  QLineEdit* Text1() const { return text1_; }
  QLineEdit* Text2() const { return text2_; }
  QLineEdit* Text3() const { return text3_; }
  QLineEdit* Text4() const { return text4_; }
  QComboBox* Combo1() const { return combo1_; }
  Gamen* gamen() const { return gamen_; }

  // Run state and pacing.
  RunState& run() { return run_; }
  const RunState& run() const { return run_; }
  Pacing& pacing() { return pacing_; }
  // Swap the time and event source (tests); the window keeps using it until
  // restoreSeam() gives it back its own.
  void setSeam(EventSeam& seam) { pacing_.setSeam(seam); }
  void restoreSeam() { pacing_.setSeam(qtSeam_); }
  // How many scenario runs are active, nested in each other.
  int runDepth() const { return runDepth_; }

  // Markers.
  void setMarkerTop(Marker m, double top);
  double markerTop(Marker m) const;
  double markerLeft(Marker m) const;

  // Guide lines: end points set in the order X1, X2, Y1, Y2.
  void setGuide(Guide g, double x1, double x2, double y1, double y2);
  QLineF guide(Guide g) const;

  // The window's scene, in stacking order from the bottom up.
  const std::vector<SceneItem>& scene() const { return scene_; }
  const SceneItem* sceneItem(const QString& name) const;

  // Window-level routines.
  void startUp();
  void reset();
  void drawGrid();
  [[noreturn]] void quit();
  void speedRead();               // pause for the speed box's milliseconds
  void stepWait(int lastMinute);  // manual runs: wait for "次"

 protected:
  void paintEvent(QPaintEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  // A presenter remote's PageDown presses 次, whichever control has the focus.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildControls();
  void buildScene();
  void chainFocus();
  void startRun(Run run);
  void onNext();
  void moveItem(SceneItem& it, const std::function<void(SceneItem&)>& change);

  RunState run_;
  QtEventSeam qtSeam_;
  Pacing pacing_;
  int runDepth_ = 0;
  std::uintptr_t stackTop_ = 0;  // where this thread's stack begins

  std::vector<SceneItem> scene_;  // bottom first
  int markerIndex_[3] = {};      // Shape1(i) in scene_
  int windowGuideIndex_[3] = {}; // Line3(0), Line4(0), Line5(0) in scene_

  ColorButton *a1_{}, *ab1_{}, *b1_{}, *bus1_{}, *abus1_{}, *a2_{}, *ab2_{}, *b2_{}, *bus2_{},
      *abus2_{}, *tugihe_{}, *syoki_{};
  QPushButton* end_{};
  CaptionFrame *frame1_{}, *frame2_{};
  QCheckBox *sen_{}, *iti_{}, *atai2_{}, *jikan_{}, *atai_{};
  QLineEdit *text1_{}, *text2_{}, *text3_{}, *text4_{};
  QComboBox* combo1_{};
  Gamen* gamen_{};
};

}  // namespace ichi
