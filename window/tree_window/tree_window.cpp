/*
 * Builds a window around one tree picture and joins the picture, the walk player, the quiz and the
 * memo through signals. ShowTree turns a text into a tree and a layout that the window owns, hands
 * the layout to the view and then the text to the player. Each step the player reports goes
 * through ShowStep to the stack column, the code pane, the memo and a repaint, while a change of
 * selection goes through ShowSelection. Node ranks double as memo lines, with the path lines
 * numbered after them, so ShowMemoLine needs only arithmetic and the list of leaves.
 */
#include "window/tree_window/tree_window.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHideEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QScreen>
#include <QSlider>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <new>

#include "picture/palette.h"
#include "text/cp1251.h"
#include "tree/reader.h"
#include "walk/walk_code.h"
#include "walk/walk_words.h"
#include "window/announcer.h"
#include "window/tree_window/tree_export.h"
#include "window/tree_window/tree_view.h"
#include "window/tree_window/walk_code_pane.h"
#include "window/tree_window/walk_legend.h"
#include "window/tree_window/walk_node_names.h"
#include "window/tree_window/walk_overlay.h"
#include "window/tree_window/walk_playback.h"
#include "window/tree_window/walk_player_panel.h"
#include "window/tree_window/walk_quiz_panel.h"
#include "window/tree_window/walk_stack_column.h"
#include "window/tree_window/window_place.h"

using lab7::kNoRank;

namespace {

// A window of its own to screen readers, a frame named «Дерево», as a plain
// widget would not be.
QAccessibleInterface* TreeWindowAccessibleFactory(const QString& class_name, QObject* object) {
  // Qt offers every installed factory the class names of objects it wants an interface for;
  // nullptr declines, and Qt goes on looking elsewhere.
  if (class_name != QLatin1String("TreeWindow")) return nullptr;
  return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
}

}  // namespace

// A dialog's type, with a picture window's buttons: X11 window managers are
// told whose window it is (WM_TRANSIENT_FOR) only for a dialog.
TreeWindow::TreeWindow(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint) {
  // The static makes the factory go in once a process, however many windows are made.
  // installFactory returns nothing, so the comma expression supplies the value to initialise with.
  static const bool accessible = (QAccessible::installFactory(TreeWindowAccessibleFactory), true);
  (void)accessible;
  setWindowTitle("Дерево");
  setAccessibleName("Дерево");
  setObjectName("TreeWindow");
  // The form's sky blue around the picture, its face on the controls and
  // the names.
  setStyleSheet(QString::fromStdString("#TreeWindow { background-color: " +
                                        lab7::palette::CssRgb(lab7::palette::kSurround) + "; }\n"
                                        "#TreeWindow, #TreeWindow * { font: 11px \"MS Sans Serif\"; }"));

  view_ = new TreeView(this);
  view_->setAccessibleName("Рисунок дерева");
  tidy_ = new QRadioButton("Ровно", this);
  order_ = new QRadioButton("По порядку", this);
  tidy_->setToolTip("Родитель посередине между детьми");
  order_->setToolTip("Узлы слева направо в симметричном порядке, как в первом списке");
  // Checked before toggled is connected below, so setKind is not called here; the view starts with
  // kTidy by itself, and the two must agree.
  tidy_->setChecked(true);
  auto* kinds = new QButtonGroup(this);
  kinds->addButton(tidy_);
  kinds->addButton(order_);
  zoom_in_ = new QPushButton("+", this);
  zoom_in_->setAccessibleName("Крупнее");
  zoom_in_->setToolTip("Крупнее (+)");
  zoom_out_ = new QPushButton("−", this);
  zoom_out_->setAccessibleName("Мельче");
  zoom_out_->setToolTip("Мельче (−)");
  fit_ = new QPushButton("Вписать", this);
  save_ = new QPushButton("Сохранить…", this);
  legend_button_ = new QPushButton("Легенда", this);
  legend_button_->setCheckable(true);
  legend_button_->setChecked(true);
  legend_button_->setToolTip("Показать или скрыть, что значит каждая пометка на рисунке");
  selection_ = new QLabel(this);
  selection_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  // Must follow the interaction flags: Qt sets the focus policy to click only when text becomes
  // selectable by keyboard, and the label would then drop out of the Tab order set below.
  selection_->setFocusPolicy(Qt::StrongFocus);
  selection_->setWordWrap(true);

  auto* controls = new QHBoxLayout;
  controls->addWidget(tidy_);
  controls->addWidget(order_);
  controls->addStretch();
  controls->addWidget(zoom_in_);
  controls->addWidget(zoom_out_);
  controls->addWidget(fit_);
  controls->addWidget(save_);
  controls->addWidget(legend_button_);
  // The player: the stack beside the picture, the controls below it.
  walk_names_ = std::make_unique<WalkNodeNames>();
  // Made before the overlay and the panels, which all take its pointer.
  playback_ = new WalkPlayback(this);
  walk_overlay_ = std::make_unique<WalkOverlay>(playback_);
  view_->addOverlay(walk_overlay_.get());
  stack_column_ = new WalkStackColumn(this);
  player_panel_ = new WalkPlayerPanel(playback_, walk_names_.get(), this);
  player_panel_->takeKeysOf(view_);
  connect(player_panel_, &WalkPlayerPanel::stackRequested, this,
          [this] { Announce(this, stack_column_->spokenText()); });
  code_pane_ = new WalkCodePane(this);
  quiz_panel_ = new WalkQuizPanel(playback_, walk_names_.get(), walk_overlay_.get(), code_pane_, this);
  legend_ = new WalkLegend(this);
  // The legend scrolls where the screen is short: it never makes the window
  // taller than the picture needs.
  legend_area_ = new QScrollArea(this);
  legend_area_->setWidget(legend_);
  legend_area_->setWidgetResizable(true);
  legend_area_->setFrameShape(QFrame::NoFrame);
  legend_area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // setWidget turns on the legend's own background fill, so both fills are switched off after it;
  // otherwise the legend would cover the window's blue.
  legend_area_->viewport()->setAutoFillBackground(false);
  legend_->setAutoFillBackground(false);
  // With no horizontal bar, anything too wide would be cut off, so the width leaves room for the
  // vertical bar beside the legend. In height the area may shrink to nothing but never grows past
  // the legend; the stack column takes the spare room.
  legend_area_->setMinimumWidth(legend_->sizeHint().width() +
                                legend_area_->verticalScrollBar()->sizeHint().width());
  legend_area_->setMaximumHeight(legend_->sizeHint().height());
  legend_area_->setMinimumHeight(0);
  auto* side = new QVBoxLayout;
  side->addWidget(stack_column_, 1);
  side->addWidget(legend_area_);
  auto* picture = new QHBoxLayout;
  picture->addWidget(view_, 1);
  picture->addLayout(side);
  picture->addWidget(code_pane_);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(4, 4, 4, 4);
  column->addLayout(controls);
  column->addLayout(picture, 1);
  column->addWidget(player_panel_);
  column->addWidget(quiz_panel_);
  column->addWidget(selection_);
  setTabOrder(view_, tidy_);
  setTabOrder(tidy_, order_);
  setTabOrder(order_, zoom_in_);
  setTabOrder(zoom_in_, zoom_out_);
  setTabOrder(zoom_out_, fit_);
  setTabOrder(fit_, save_);
  // The player's controls after the picture's own.
  setTabOrder(save_, legend_button_);
  // The chain continues through the panel's first and last controls, so focusOrder must not be
  // empty.
  setTabOrder(legend_button_, player_panel_->focusOrder().front());
  setTabOrder(player_panel_->focusOrder().back(), quiz_panel_->codeSwitch());
  setTabOrder(quiz_panel_->nodeEdit(), selection_);

  // One button is enough to listen to: the group is exclusive, so choosing the other one switches
  // this one off and arrives here as false.
  connect(tidy_, &QRadioButton::toggled, this, [this](bool on) {
    view_->setKind(on ? lab7::LayoutKind::kTidy : lab7::LayoutKind::kSymmetricOrder);
  });
  connect(zoom_in_, &QPushButton::clicked, this, [this] { view_->zoomBy(1.25); });
  // 0.8 is the inverse of 1.25, so one step in and one step out multiply to 1.
  connect(zoom_out_, &QPushButton::clicked, this, [this] { view_->zoomBy(0.8); });
  connect(fit_, &QPushButton::clicked, view_, &TreeView::fit);
  connect(save_, &QPushButton::clicked, this, &TreeWindow::AskAndSave);
  connect(legend_button_, &QPushButton::toggled, this, [this](bool on) {
    legend_area_->setVisible(on);
    Announce(this, on ? WalkLegend::SpokenText() : QStringLiteral("Легенда скрыта"));
  });
  connect(view_, &TreeView::selectionChanged, this, &TreeWindow::ShowSelection);
  connect(view_, &TreeView::nodeActivated, this,
          [this](std::uint32_t rank) { emit memoLineRequested(MemoLineOf(rank)); });
  // Runs when the player has taken a source. It reads tree_ and layout_, so ShowTree has to put
  // both in place before it calls setSource.
  connect(playback_, &WalkPlayback::loaded, this, [this] {
    // The names and ranks by node take room a node: only once played.
    if (playback_->StepCount() > 0) {
      walk_names_->Reset(*tree_);
    } else {
      walk_names_->Clear();
    }
    walk_overlay_->Reset(layout_);
    ShowStep();
  });
  connect(playback_, &WalkPlayback::shown, this, &TreeWindow::ShowStep);
  // The code beside the stack, on demand: the window grows by it, as far as
  // its screen lets it, so that the picture keeps its room.
  code_pane_->hide();
  quiz_panel_->setFocusAfterAnswer(player_panel_->slider());
  player_panel_->setCodePane(code_pane_);
  connect(quiz_panel_->codeSwitch(), &QCheckBox::toggled, this, [this](bool on) {
    const int room = code_pane_->width() + 6;
    code_pane_->setVisible(on);
    if (!isMaximized() && !isFullScreen()) {
      // A 900 pixel window with a 300 pixel pane wants 900 + 306 = 1206. If its left edge is at
      // 100 and the screen's last free column is 1199, it gets 1099. A maximized or full screen
      // window keeps its size, and the picture gives up the room instead.
      int wanted = width() + (on ? room : -room);
      if (screen() != nullptr) {
        wanted = std::min(wanted, screen()->availableGeometry().right() - geometry().left());
      }
      resize(std::max(wanted, minimumSizeHint().width()), height());
    }
    // ShowStep leaves the code line alone while the pane is hidden, so a pane just opened has to
    // be brought up to the current step.
    ShowStep();
  });
  // A node clicked, or picked with the arrows, names the answer's node.
  connect(view_, &TreeView::selectionChanged, quiz_panel_, &WalkQuizPanel::nameNode);
  connect(quiz_panel_, &WalkQuizPanel::nodePicked, this,
          [this](std::uint32_t rank) { view_->setSelected(rank, true); });
  connect(quiz_panel_, &WalkQuizPanel::newTreeTyped, this, &TreeWindow::newTreeTyped);
  resize(kWantedSize);
  view_->setFocus();
  // No tree exists yet, so this puts the sentence for an empty layout into the label and the
  // accessible texts.
  ShowSelection();
}

void TreeWindow::OpenBeside(QWidget& owner) {
  // winId forces the native windows into being; before that windowHandle may be null. The
  // transient parent is set before show, so the window manager knows of it when the window is
  // mapped.
  winId();
  owner.winId();
  windowHandle()->setTransientParent(owner.windowHandle());
  if (QScreen* screen = owner.screen()) {
    // The window manager's frame is known only once the window is mapped:
    // room is left for a title bar and borders.
    const QMargins frame(8, 32, 8, 8);
    const QRect place = PlaceBeside(owner.frameGeometry(), kWantedSize,
                                    minimumSizeHint().expandedTo(kLeastUsefulSize),
                                    screen->availableGeometry(), frame);
    // The place counts the frame, while resize takes the size without it: 916 by 680 becomes 900
    // by 640. move takes the frame's corner, so the position needs no such correction.
    resize(place.size().shrunkBy(frame));
    move(place.topLeft());
  }
  show();
}

// The view is a child widget, deleted only by the base destructor after the members are gone. The
// overlay is a member, so the view must let go of its pointer first.
TreeWindow::~TreeWindow() { view_->removeOverlay(walk_overlay_.get()); }

void TreeWindow::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  playback_->pause();
}

// Everything that may be refused or run out of memory while building works on locals, so a failure
// leaves the shown tree and layout untouched. A refusal shows as a null tree; its message is not
// passed on.
bool TreeWindow::ShowTree(const std::string& cp1251) {
  std::unique_ptr<lab7::Ttree> tree;
  lab7::TreeLayout layout;
  try {
    lab7::KeptMessage refusal;
    lab7::BuildTree(tree, cp1251, refusal);
    if (tree == nullptr) return false;
    lab7::LayOut(*tree, layout);
  } catch (const std::bad_alloc&) {
    // The player's text may be the one that failed.
    playback_->clear();
    return false;
  }
  // The view holds a pointer to layout_ itself, so it is detached before the contents are replaced
  // and attached again afterwards, which also makes it fit the new picture.
  view_->setLayout(nullptr);
  walk_names_->Clear();
  layout_ = std::move(layout);
  tree_ = std::move(tree);
  // Swapping with an empty vector gives the old memory back, which clear would not, and leaves the
  // list empty so that Leaves makes it anew.
  std::vector<std::uint32_t>().swap(leaves_);
  view_->setLayout(&layout_);
  playback_->setSource(&cp1251);
  return true;
}

void TreeWindow::ShowStep() {
  if (playback_->StepCount() == 0) {
    code_pane_->showLine(lab7::WalkRoutine::kBuildTree, 0);
    stack_column_->setStack(0, {});
    view_->viewport()->update();
    return;
  }
  const lab7::WalkPlayer& player = playback_->player();
  const auto& stack = player.stack();
  QStringList top;
  const int rows = stack_column_->rowsWanted();
  // Goes from the top of the stack down and stops when the column is full. With 12 entries and 5
  // rows, the column gets the five topmost names and the true size, 12.
  for (auto it = stack.rbegin(); it != stack.rend() && top.size() < rows; ++it) {
    top << QString::fromStdString(lab7::ShownName(player, *walk_names_, *it));
  }
  stack_column_->setStack(stack.size(), top);
  if (code_pane_->isVisible()) {
    const std::uint64_t k = player.step();
    // Step 0 comes before any logged step, so there is nothing to look up in the log.
    code_pane_->showLine(player.routine(),
                         k == 0 ? 0 : lab7::TeachingListingLines().LineOf(playback_->log(), k));
  }
  if (const auto line = player.LineWritten()) {
    emit memoLineWritten(*line, player.routine() == lab7::WalkRoutine::kListInOrder
                                    ? playback_->log().NameLength(player.cur())
                                    : player.PathLength());
  }
  // The overlay paints from the player, and the view is not told of steps, so the repaint is asked
  // for here.
  view_->viewport()->update();
}

const std::vector<std::uint32_t>& TreeWindow::Leaves() {
  // An empty list can stand for one not yet made, since a tree with nodes has at least one leaf.
  // Ranks rise from left to right, so the scan gives the leaves in path line order.
  if (leaves_.empty()) {
    for (std::uint32_t r = 0; r < layout_.size(); ++r) {
      if (layout_.left(r) == kNoRank && layout_.right(r) == kNoRank) leaves_.push_back(r);
    }
  }
  return leaves_;
}

void TreeWindow::ShowMemoLine(std::uint64_t line) {
  if (layout_.empty()) return;
  if (line < layout_.size()) {
    view_->setLitPath(kNoRank);
    view_->setSelected(static_cast<std::uint32_t>(line));
    return;
  }
  const auto& leaves = Leaves();
  const std::uint64_t path = line - layout_.size();
  if (path >= leaves.size()) return;
  // Set before the view is touched, because a selection signal runs SelectionText, which reads
  // this number.
  lit_line_ = line;
  view_->setLitPath(leaves[path]);
  view_->setSelected(leaves[path]);
  // The leaf may have been selected already, so the sentence is refreshed without relying on a
  // selection signal.
  ShowSelection();
}

QString TreeWindow::SelectionText() const {
  const std::uint32_t rank = view_->selected();
  if (layout_.empty()) return "Дерево ещё не построено.";
  if (rank == kNoRank) {
    return QString("Узлов: %1. Щёлкните узел или выберите строку в поле вывода.")
        .arg(layout_.size());
  }
  const int children =
      (layout_.left(rank) != kNoRank ? 1 : 0) + (layout_.right(rank) != kNoRank ? 1 : 0);
  const char* const counted[] = {"детей нет", "один ребёнок", "двое детей"};
  // A long name by its first characters and its length, as the player's
  // words give it: the line must not widen the window past the screen.
  // Only the characters shown are converted: a name may be as long as the
  // text. A Windows-1251 name has a character a byte.
  const std::string_view bytes = layout_.node(rank)->name;
  QString name;
  if (bytes.size() > lab7::kWholeTextChars) {
    name = QString("%1…» (длина имени %2)")
               .arg(QString::fromStdString(lab7::ToUtf8(
                        std::string_view(bytes).substr(0, lab7::kCutTextChars))),
                    QString::number(bytes.size()));
  } else {
    // Both branches close the quotation mark themselves, because the long form puts the length
    // after it; the sentence below only opens it.
    name = view_->NameOf(rank) + "»";
  }
  QString text = QString("Узел «%1: глубина %2, %3, строка %4 в поле вывода.")
                     .arg(name, QString::number(layout_.depth(rank)), counted[children],
                          QString::number(MemoLineOf(rank) + 1));
  if (view_->litPath() == rank) {
    text += QString(" Путь к нему из корня выделен, это строка %1.").arg(lit_line_ + 1);
  }
  return text;
}

void TreeWindow::ShowSelection() {
  const QString text = SelectionText();
  selection_->setText(text);
  selection_->setAccessibleName(text);
  view_->setAccessibleDescription(text);
}

bool TreeWindow::Save(const QString& file, QString* error, QString* note) {
  return SaveTreePicture(*view_, layout_, file, error, note);
}

void TreeWindow::AskAndSave() {
  if (layout_.empty()) return;
  const QStringList filters = {"Рисунок PNG — то, что видно (*.png)",
                               "Всё дерево, SVG (*.svg)", "Всё дерево, PDF (*.pdf)"};
  const QStringList suffixes = {"png", "svg", "pdf"};
  QString filter = filters.front();
  QString file = QFileDialog::getSaveFileName(this, "Сохранить рисунок", "дерево.png",
                                              filters.join(";;"), &filter);
  if (file.isEmpty()) return;
  // A name typed without an extension takes the chosen type's.
  if (QFileInfo(file).suffix().isEmpty()) {
    // The suffixes stand in the order of the filters: the SVG filter has index 1 and gives "svg".
    // A filter not found gives -1, which becomes 0, so PNG is the fallback.
    file += "." + suffixes.value(std::max<qsizetype>(0, filters.indexOf(filter)));
  }
  QString error, note;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool saved = Save(file, &error, &note);
  // The cursor is restored before the box opens, or the box would wear the waiting cursor. A save
  // that succeeds without a note ends silently.
  QApplication::restoreOverrideCursor();
  if (!saved || !note.isEmpty()) {
    QMessageBox box(QMessageBox::NoIcon, QString(), saved ? note : error, QMessageBox::Ok, this);
    box.exec();
  }
}
