/*
 * Builds the window's widgets and connects their signals to the App methods that act on them. The
 * upper half stacks the act selector, the waveform with its controls, the range list and the save
 * and generate buttons; the lower half is the log console. Small helpers create the plain frames,
 * named buttons and fixed-font labels that _build_ui assembles. The button styles are installed
 * first, and the shortcuts can only be set up once these widgets exist.
 */
#include "app/courier_font.h"
#include "app/emoji_font.h"
#include "app/equal_share_layout.h"
#include "app/gui.h"
#include "app/line_sized.h"
#include "waveform/view_window.h"
#include "waveform/waveform_canvas.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

namespace silences {
namespace {

// The dynamic property that carries a button's named style; the style sheet selects on it.
constexpr const char* kStyleProperty = "buttonStyle";

// Builds one rule for each named style: %1 and %2 take the style names, %3 the emoji font list
// used by both. Each family is quoted because its name may contain spaces. The three texts go in
// through a single arg call, so a percent sign within one is not taken for a placeholder.
QString style_sheet() {
  QStringList quoted;
  for (const QString& family : emoji_font_families()) {
    quoted << QStringLiteral("\"%1\"").arg(family);
  }
  return QStringLiteral(
             R"(QPushButton[buttonStyle="%1"] { font-family: %3; font-size: 13pt; padding: 5px 10px; }
QPushButton[buttonStyle="%2"] { font-family: %3; font-size: 9pt; }
)")
      .arg(QString::fromLatin1(App::STYLE_PLAY_BTN), QString::fromLatin1(App::STYLE_EMOJI_BTN),
           quoted.join(QStringLiteral(", ")));
}

// Installs the named button styles once for the whole application.
void install_button_styles() {
  const QString sheet = style_sheet();
  // The sheet belongs to the application, so a second window finds the rules already there and
  // does not add them again. Appending keeps whatever sheet was set before.
  if (!qApp->styleSheet().contains(sheet)) {
    qApp->setStyleSheet(qApp->styleSheet() + sheet);
  }
}

// Wraps a layout in a bare widget, which takes ownership of the layout. Margins and spacing are
// reset to zero here, so a caller that wants others must set them after this call, as the range
// list does.
QWidget* frame(QWidget* parent, QBoxLayout* layout) {
  auto* widget = new QWidget(parent);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  widget->setLayout(layout);
  return widget;
}

QPushButton* button(const QString& text, const char* name, QWidget* parent,
                    const char* style = nullptr) {
  auto* btn = new QPushButton(text, parent);
  btn->setObjectName(QString::fromLatin1(name));
  // The property is set before the button is first shown, when the style sheet is matched against
  // it. A button without a style matches neither rule and keeps the normal look.
  if (style) {
    btn->setProperty(kStyleProperty, QString::fromLatin1(style));
  }
  return btn;
}

// A button as wide as `chars` average characters plus its frame.
void set_char_width(QPushButton* btn, int chars) {
  // The margin is counted once for each side: 2 characters of 7 pixels with a margin of 8 give 14
  // + 16 = 30 pixels.
  const int margin = btn->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, btn) +
                     btn->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, btn);
  btn->setFixedWidth(chars * btn->fontMetrics().averageCharWidth() + 2 * margin);
}

QLabel* label(const QString& text, QWidget* parent, const char* name = nullptr) {
  auto* lbl = new QLabel(text, parent);
  lbl->setFont(courier_font(9));
  // Fixed captions pass no name; the time labels pass one.
  if (name) {
    lbl->setObjectName(QString::fromLatin1(name));
  }
  return lbl;
}

// A label that shows a time text, 12 characters wide, its text against its left edge.
QLabel* time_label(const char* text, QWidget* parent, const char* name) {
  QLabel* lbl = label(QString::fromLatin1(text), parent, name);
  // Measured with the label's own font, which label() has already set. The fixed width keeps the
  // widgets to the right from shifting when the time text changes.
  lbl->setFixedWidth(12 * QFontMetrics(lbl->font()).averageCharWidth());
  lbl->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  return lbl;
}

} // namespace

// Each widget is created with its final parent, which deletes it, so the member pointers own
// nothing. The order of the addWidget calls sets the order on screen.
void App::_build_ui() {
  install_button_styles();

  auto* central = new QWidget(this);
  auto* top = new EqualShareLayout(central);
  top->setContentsMargins(8, 8, 8, 8);
  top->setSpacing(8);
  setCentralWidget(central);

  auto* main_layout = new QVBoxLayout;
  QWidget* main = frame(central, main_layout);
  main->setObjectName(QStringLiteral("main"));

  // Act selector.
  auto* sel_layout = new QHBoxLayout;
  QWidget* sel = frame(main, sel_layout);
  sel_layout->addWidget(new QLabel(QStringLiteral("Fichier :"), sel));
  sel_layout->addSpacing(6);
  acte_combo = new QComboBox(sel);
  acte_combo->setObjectName(QStringLiteral("acte_combo"));
  acte_combo->setEditable(false);
  acte_combo->setMinimumContentsLength(10);
  // The width follows the minimum of 10 characters, not the longest act name, so filling the list
  // does not widen the window.
  acte_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  sel_layout->addWidget(acte_combo);
  sel_layout->addStretch(1);
  // activated fires only when the user picks an entry. Setting the current index from code does
  // not call _on_act_chosen.
  connect(acte_combo, &QComboBox::activated, this, &App::_on_act_chosen);
  main_layout->addWidget(sel);
  main_layout->addSpacing(4 + 4);

  // Waveform with its transport, scrollbar, navigation and times.
  auto* wave_layout = new QVBoxLayout;
  QWidget* wave_frame = frame(main, wave_layout);

  auto* ctrl_layout = new QHBoxLayout;
  QWidget* ctrl = frame(wave_frame, ctrl_layout);
  btn_play = button(pictogram(Pictogram::Play), "btn_play", ctrl, STYLE_PLAY_BTN);
  btn_play->setEnabled(false);
  btn_stop = button(pictogram(Pictogram::Stop), "btn_stop", ctrl, STYLE_PLAY_BTN);
  btn_stop->setEnabled(false);
  ctrl_layout->addWidget(btn_play);
  ctrl_layout->addSpacing(4);
  ctrl_layout->addWidget(btn_stop);
  ctrl_layout->addStretch(1);
  connect(btn_play, &QPushButton::clicked, this, &App::_play_pause);
  connect(btn_stop, &QPushButton::clicked, this, &App::_stop_playback);
  wave_layout->addWidget(ctrl);
  wave_layout->addSpacing(4);

  waveform = new WaveformCanvas(wave_frame);
  waveform->setObjectName(QStringLiteral("waveform"));
  waveform->setFixedHeight(130);
  wave_layout->addWidget(waveform);

  auto* scroll_layout = new QHBoxLayout;
  QWidget* scroll_row = frame(wave_frame, scroll_layout);
  btn_pan_left = button(QStringLiteral("◀"), "btn_pan_left", scroll_row);
  set_char_width(btn_pan_left, 2);
  wave_scroll = new QScrollBar(Qt::Horizontal, scroll_row);
  wave_scroll->setObjectName(QStringLiteral("wave_scroll"));
  btn_pan_right = button(QStringLiteral("▶"), "btn_pan_right", scroll_row);
  set_char_width(btn_pan_right, 2);
  scroll_layout->addWidget(btn_pan_left);
  // The stretch of 1 gives the scroll bar all the width the two arrow buttons leave.
  scroll_layout->addWidget(wave_scroll, 1);
  scroll_layout->addWidget(btn_pan_right);
  // The two arrows pan by the same step in opposite directions. The scroll bar is attached to the
  // canvas separately below.
  connect(btn_pan_left, &QPushButton::clicked, this, [this] { waveform->pan(-PAN_STEP); });
  connect(btn_pan_right, &QPushButton::clicked, this, [this] { waveform->pan(PAN_STEP); });
  wave_layout->addWidget(scroll_row);
  waveform->set_scrollbar(wave_scroll);
  // The canvas asks the window where a zoomed view should start, passing the new span and the
  // bounds of a view. The choice of the pivot thus stays in _compute_zoom_start.
  waveform->set_zoom_pivot_fn([this](double new_span, double view_start, double view_end) {
    return _compute_zoom_start(new_span, view_start, view_end);
  });
  connect(waveform, &WaveformCanvas::pressed, this, &App::_on_waveform_click);
  connect(waveform, &WaveformCanvas::dragged, this, &App::_on_waveform_drag);
  connect(waveform, &WaveformCanvas::released, this, &App::_on_waveform_release);
  connect(waveform, &WaveformCanvas::hovered, this, &App::_on_waveform_hover);
  wave_layout->addSpacing(3);

  auto* nav_layout = new QHBoxLayout;
  QWidget* nav_frame = frame(wave_frame, nav_layout);
  btn_goto_cursor = button(QStringLiteral("Voir curseur"), "btn_goto_cursor", nav_frame);
  btn_goto_cursor->setEnabled(false);
  btn_goto_playback = button(QStringLiteral("Voir lecture"), "btn_goto_playback", nav_frame);
  btn_goto_playback->setEnabled(false);
  nav_layout->addSpacing(2);
  nav_layout->addWidget(btn_goto_cursor);
  nav_layout->addSpacing(6);
  nav_layout->addWidget(btn_goto_playback);
  connect(btn_goto_cursor, &QPushButton::clicked, this, &App::_goto_cursor);
  connect(btn_goto_playback, &QPushButton::clicked, this, &App::_goto_playback);
  nav_layout->addStretch(1);
  wave_layout->addWidget(nav_frame);
  wave_layout->addSpacing(4);

  auto* ts_layout = new QHBoxLayout;
  QWidget* ts_frame = frame(wave_frame, ts_layout);
  lbl_cursor_ts = time_label(NO_MARKER_TEXT, ts_frame, "lbl_cursor_ts");
  lbl_current_ts = time_label(NO_AUDIO_TEXT, ts_frame, "lbl_current_ts");
  // Stays enabled even without a marker or a play position: _add_timestamp checks for both and
  // tells the user which is missing.
  btn_add = button(QStringLiteral("Ajouter"), "btn_add", ts_frame);
  ts_layout->addSpacing(2);
  ts_layout->addWidget(label(QStringLiteral("Curseur :"), ts_frame));
  ts_layout->addSpacing(4);
  ts_layout->addWidget(lbl_cursor_ts);
  ts_layout->addSpacing(16);
  ts_layout->addWidget(label(QStringLiteral("Courant :"), ts_frame));
  ts_layout->addSpacing(4);
  ts_layout->addWidget(lbl_current_ts);
  ts_layout->addSpacing(16);
  ts_layout->addWidget(btn_add);
  connect(btn_add, &QPushButton::clicked, this, &App::_add_timestamp);
  ts_layout->addStretch(1);
  wave_layout->addWidget(ts_frame);

  main_layout->addWidget(wave_frame);
  main_layout->addSpacing(4 + 4);

  // Range list.
  auto* list_frame = new QGroupBox(QStringLiteral("Plages de silence"), main);
  auto* list_layout = new QVBoxLayout(list_frame);
  list_layout->setContentsMargins(0, 0, 0, 0);
  list_layout->setSpacing(0);
  auto* list_content_layout = new QHBoxLayout;
  QWidget* list_content = frame(list_frame, list_content_layout);
  // Has to follow frame(), which sets these margins to zero.
  list_content_layout->setContentsMargins(4, 4, 4, 4);
  listbox = new LineSized<QListWidget>(6, list_content);
  listbox->setObjectName(QStringLiteral("listbox"));
  // _remove_timestamp and _show_selected_band read only the first selected item, so they rely on
  // there being at most one.
  listbox->setSelectionMode(QAbstractItemView::SingleSelection);
  listbox->setFont(courier_font(10));
  // A permanent scroll bar keeps the width for the text the same however many ranges there are.
  listbox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  listbox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  list_content_layout->addWidget(listbox);
  list_layout->addWidget(list_content, 1);
  auto* list_btns_layout = new QHBoxLayout;
  QWidget* list_btns = frame(list_frame, list_btns_layout);
  list_btns_layout->setContentsMargins(4, 0, 4, 4);
  btn_remove = button(QStringLiteral("Supprimer"), "btn_remove", list_btns);
  // Nothing is selected at the start; _on_list_select then makes the button follow the selection.
  btn_remove->setEnabled(false);
  btn_play_range = button(QStringLiteral("Écouter la plage"), "btn_play_range", list_btns);
  btn_play_range->setEnabled(false);
  list_btns_layout->addWidget(btn_remove);
  list_btns_layout->addSpacing(8);
  list_btns_layout->addWidget(btn_play_range);
  connect(btn_play_range, &QPushButton::clicked, this, &App::_play_range);
  // Unlike a click signal, this one also fires when the selection changes by keyboard or from
  // code, so the button and the highlighted band follow those changes too.
  connect(listbox, &QListWidget::itemSelectionChanged, this, &App::_on_list_select);
  connect(btn_remove, &QPushButton::clicked, this, &App::_remove_timestamp);
  list_btns_layout->addStretch(1);
  list_layout->addWidget(list_btns);
  // The only stretch in this column, so the range list gets the spare height while the other rows
  // keep theirs.
  main_layout->addWidget(list_frame, 1);
  main_layout->addSpacing(4 + 10);

  // Saving and generation.
  auto* btn_layout = new QHBoxLayout;
  QWidget* btn_frame = frame(main, btn_layout);
  btn_save = button(QStringLiteral("Sauvegarder les pauses"), "btn_save", btn_frame);
  btn_generate = button(QStringLiteral("Générer le fichier"), "btn_generate", btn_frame);
  // The emoji style gives this button the emoji font list, for the folder pictogram in its text.
  btn_open_generes = button(with_pictogram(Pictogram::Folder, QStringLiteral("Ouvrir générés")),
                            "btn_open_generes", btn_frame, STYLE_EMOJI_BTN);
  btn_layout->addWidget(btn_save);
  btn_layout->addSpacing(8);
  btn_layout->addWidget(btn_generate);
  btn_layout->addSpacing(8);
  btn_layout->addWidget(btn_open_generes);
  connect(btn_save, &QPushButton::clicked, this, &App::_save_json);
  // _run_silence saves the ranges itself before it queues the act, so the save button need not be
  // pressed first.
  connect(btn_generate, &QPushButton::clicked, this, &App::_run_silence);
  connect(btn_open_generes, &QPushButton::clicked, this, &App::_open_generes);
  btn_layout->addStretch(1);
  main_layout->addWidget(btn_frame);
  main_layout->addSpacing(10);

  // Log console, below `main` in the window itself.
  auto* console_frame = new QGroupBox(QStringLiteral("Sortie"), central);
  auto* console_layout = new QVBoxLayout(console_frame);
  console_layout->setContentsMargins(4, 4, 4, 4);
  console = new LineSized<QPlainTextEdit>(5, console_frame);
  console->setObjectName(QStringLiteral("console"));
  console->setReadOnly(true);
  console->setFont(courier_font(9));
  console->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // palette() gives a copy to work on, so the two colours take effect only through setPalette
  // below: light grey text on a near-black background.
  QPalette palette = console->palette();
  palette.setColor(QPalette::Base, QColor(QStringLiteral("#1e1e1e")));
  palette.setColor(QPalette::Text, QColor(QStringLiteral("#d4d4d4")));
  console->setPalette(palette);
  console_layout->addWidget(console);

  // Extra height is shared equally between the two halves; within `main` it all goes to the
  // range list.
  for (QWidget* half : {main, static_cast<QWidget*>(list_frame), list_content,
                        static_cast<QWidget*>(console_frame)}) {
    half->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  }
  top->addWidget(main);
  top->addWidget(console_frame);
}

} // namespace silences
