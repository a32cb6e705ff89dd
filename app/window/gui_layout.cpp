#include "app/gui.h"
#include "app/window/emoji_font.h"
#include "app/window/equal_share_layout.h"
#include "app/window/line_sized.h"
#include "app/window/proposal_layer.h"
#include "app/window/range_list_model.h"
#include "app/window/waveform_area_memory.h"
#include "app/window/waveform_stack.h"
#include "waveform/courier_font.h"
#include "waveform/sonogram_view.h"
#include "waveform/time_ruler.h"
#include "waveform/view_window.h"
#include "waveform/waveform_canvas.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

namespace silences {
namespace {

// The dynamic property that carries a button's named style; the style sheet selects on it.
constexpr const char* kStyleProperty = "buttonStyle";

// The preview's colour: the checked "🔇 Aperçu" and its status line are filled with it, a dark
// grey of the silence bands' family under white text, so that a muted playback is seen at a
// glance.
constexpr const char* kPreviewColour = "#455a64";

QString style_sheet() {
  QStringList quoted;
  for (const QString& family : emoji_font_families()) {
    quoted << QStringLiteral("\"%1\"").arg(family);
  }
  return QStringLiteral(
             R"(QPushButton[buttonStyle="%1"] { font-family: %3; font-size: 13pt; padding: 5px 10px; }
QPushButton[buttonStyle="%2"] { font-family: %3; font-size: 9pt; }
QPushButton#btn_preview:checked { background-color: %4; color: white; border: 1px solid %4; border-radius: 3px; }
QLabel#preview_status { background-color: %4; color: white; padding: 0px 6px; }
)")
      .arg(QString::fromLatin1(App::STYLE_PLAY_BTN), QString::fromLatin1(App::STYLE_EMOJI_BTN),
           quoted.join(QStringLiteral(", ")), QString::fromLatin1(kPreviewColour));
}

// Installs the named button styles once for the whole application.
void install_button_styles() {
  const QString sheet = style_sheet();
  if (!qApp->styleSheet().contains(sheet)) {
    qApp->setStyleSheet(qApp->styleSheet() + sheet);
  }
}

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
  if (style) {
    btn->setProperty(kStyleProperty, QString::fromLatin1(style));
  }
  return btn;
}

// A button as wide as `chars` average characters plus its frame.
void set_char_width(QPushButton* btn, int chars) {
  const int margin = btn->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, btn) +
                     btn->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, btn);
  btn->setFixedWidth(chars * btn->fontMetrics().averageCharWidth() + 2 * margin);
}

QLabel* label(const QString& text, QWidget* parent, const char* name = nullptr) {
  auto* lbl = new QLabel(text, parent);
  lbl->setFont(courier_font(9));
  if (name) {
    lbl->setObjectName(QString::fromLatin1(name));
  }
  return lbl;
}

// A label that shows a time text, 12 characters wide, its text against its left edge.
QLabel* time_label(const char* text, QWidget* parent, const char* name) {
  QLabel* lbl = label(QString::fromLatin1(text), parent, name);
  lbl->setFixedWidth(12 * QFontMetrics(lbl->font()).averageCharWidth());
  lbl->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  return lbl;
}

} // namespace

// The window: `main` (act selector, waveform area, range list, output buttons) above the log
// console, the two sharing extra height equally.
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
  main_layout->addWidget(_build_act_row(main));
  main_layout->addSpacing(4 + 4);
  main_layout->addWidget(_build_waveform_area(main));
  main_layout->addSpacing(4 + 4);
  // Within `main`, all extra height goes to the range list.
  main_layout->addWidget(_build_range_list(main), 1);
  main_layout->addSpacing(4 + 10);
  main_layout->addWidget(_build_output_row(main));
  main_layout->addSpacing(10);

  main->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  top->addWidget(main);
  top->addWidget(_build_console(central));
}

// "Fichier :" and the act selector.
QWidget* App::_build_act_row(QWidget* parent) {
  auto* layout = new QHBoxLayout;
  QWidget* row = frame(parent, layout);
  layout->addWidget(new QLabel(QStringLiteral("Fichier :"), row));
  layout->addSpacing(6);
  acte_combo = new QComboBox(row);
  acte_combo->setObjectName(QStringLiteral("acte_combo"));
  acte_combo->setEditable(false);
  acte_combo->setMinimumContentsLength(10);
  acte_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  layout->addWidget(acte_combo);
  btn_choose_folder = button(QStringLiteral("Choisir un dossier…"), "btn_choose_folder", row);
  layout->addSpacing(6);
  layout->addWidget(btn_choose_folder);
  layout->addStretch(1);
  connect(acte_combo, &QComboBox::activated, this, &App::_on_act_chosen);
  connect(btn_choose_folder, &QPushButton::clicked, this, &App::_choose_work_folder);
  return row;
}

// The waveform with, from top to bottom, its transport row, its time ruler, the waveform
// itself above the spectrogram, its scroll row, its navigation row and its times row.
QWidget* App::_build_waveform_area(QWidget* parent) {
  auto* layout = new QVBoxLayout;
  QWidget* area = frame(parent, layout);
  layout->addWidget(_build_transport_row(area));
  layout->addSpacing(4);
  layout->addWidget(_build_time_ruler(area));
  QWidget* wave = _build_waveform(area);
  _waveform_stack = new WaveformStack(wave, _build_spectrogram(area), area);
  layout->addWidget(_waveform_stack);
  const WaveformAreaLayout remembered = remembered_waveform_area();
  _waveform_stack->set_heights(remembered.heights);
  connect(_waveform_stack, &WaveformStack::heights_changed, this, &remember_waveform_heights);
  connect(btn_spectrogram, &QPushButton::toggled, this, &App::_show_spectrogram);
  btn_spectrogram->setChecked(remembered.spectrogram_shown);
  // The ruler follows every change of what the waveform shows, in the call that makes it.
  connect(waveform, &WaveformCanvas::times_shown, time_ruler, &TimeRuler::show_times);
  layout->addWidget(_build_scroll_row(area));
  layout->addSpacing(3);
  layout->addWidget(_build_navigation_row(area));
  layout->addSpacing(4);
  layout->addWidget(_build_times_row(area));
  return area;
}

// Play/pause, stop, the muted preview, the review of the proposals and the spectrogram's switch.
QWidget* App::_build_transport_row(QWidget* parent) {
  auto* layout = new QHBoxLayout;
  QWidget* row = frame(parent, layout);
  btn_play = button(pictogram(Pictogram::Play), "btn_play", row, STYLE_PLAY_BTN);
  btn_play->setEnabled(false);
  btn_stop = button(pictogram(Pictogram::Stop), "btn_stop", row, STYLE_PLAY_BTN);
  btn_stop->setEnabled(false);
  layout->addWidget(btn_play);
  layout->addSpacing(4);
  layout->addWidget(btn_stop);
  layout->addSpacing(12);
  // In the transport's style, so that its pictogram has the size of ▶'s and ⏹'s.
  btn_preview = button(with_pictogram(Pictogram::Muted, QStringLiteral("Aperçu")), "btn_preview",
                       row, STYLE_PLAY_BTN);
  btn_preview->setCheckable(true);
  layout->addWidget(btn_preview);
  layout->addSpacing(4);
  btn_proposals = button(QStringLiteral("Propositions"), "btn_proposals", row);
  btn_proposals->setCheckable(true);
  btn_proposals->setChecked(true);
  layout->addWidget(btn_proposals);
  layout->addSpacing(12);
  btn_accept_proposal = button(QStringLiteral("Accepter"), "btn_accept_proposal", row);
  btn_reject_proposal = button(QStringLiteral("Rejeter"), "btn_reject_proposal", row);
  btn_accept_all_proposals =
      button(QStringLiteral("Tout accepter"), "btn_accept_all_proposals", row);
  for (QPushButton* review : {btn_accept_proposal, btn_reject_proposal, btn_accept_all_proposals}) {
    review->setEnabled(false);
    layout->addWidget(review);
    layout->addSpacing(4);
  }
  layout->addSpacing(8);
  btn_spectrogram = button(QStringLiteral("Spectrogramme"), "btn_spectrogram", row);
  btn_spectrogram->setCheckable(true);
  layout->addWidget(btn_spectrogram);
  layout->addStretch(1);
  connect(btn_accept_proposal, &QPushButton::clicked, this, &App::_accept_proposal);
  connect(btn_reject_proposal, &QPushButton::clicked, this, &App::_reject_proposal);
  connect(btn_accept_all_proposals, &QPushButton::clicked, this, &App::_accept_all_proposals);
  connect(btn_play, &QPushButton::clicked, this, &App::_play_pause);
  connect(btn_stop, &QPushButton::clicked, this, &App::_stop_playback);
  connect(btn_preview, &QPushButton::toggled, this, &App::_on_preview_toggled);
  connect(btn_proposals, &QPushButton::toggled, this,
          [this](bool on) { _proposal_layer->set_visible(on); });
  return row;
}

// The strip of times above the waveform.
QWidget* App::_build_time_ruler(QWidget* parent) {
  time_ruler = new TimeRuler(parent);
  time_ruler->setObjectName(QStringLiteral("time_ruler"));
  time_ruler->setFont(courier_font(8));
  return time_ruler;
}

// The waveform canvas and its pointer handlers.
QWidget* App::_build_waveform(QWidget* parent) {
  waveform = new WaveformCanvas(parent);
  waveform->setObjectName(QStringLiteral("waveform"));
  waveform->set_zoom_pivot_fn([this](double new_span, double view_start, double view_end) {
    return _compute_zoom_start(new_span, view_start, view_end);
  });
  connect(waveform, &WaveformCanvas::pressed, this, &App::_on_waveform_click);
  connect(waveform, &WaveformCanvas::proposal_pressed, this, &App::_on_proposal_pressed);
  connect(waveform, &WaveformCanvas::dragged, this, &App::_on_waveform_drag);
  connect(waveform, &WaveformCanvas::released, this, &App::_on_waveform_release);
  connect(waveform, &WaveformCanvas::hovered, this, &App::_on_waveform_hover);
  return waveform;
}

// The spectrogram, on the waveform's time axis, with the waveform's pointer handlers.
QWidget* App::_build_spectrogram(QWidget* parent) {
  spectrogram = new SpectrogramView(parent);
  spectrogram->setObjectName(QStringLiteral("spectrogram"));
  spectrogram->follow(waveform);
  connect(spectrogram, &SpectrogramView::pressed, this, &App::_on_waveform_click);
  connect(spectrogram, &SpectrogramView::dragged, this, &App::_on_waveform_drag);
  connect(spectrogram, &SpectrogramView::released, this, &App::_on_waveform_release);
  connect(spectrogram, &SpectrogramView::hovered, this, &App::_on_waveform_hover);
  return spectrogram;
}

// The pan buttons on each side of the waveform's scrollbar.
QWidget* App::_build_scroll_row(QWidget* parent) {
  auto* layout = new QHBoxLayout;
  QWidget* row = frame(parent, layout);
  btn_pan_left = button(QStringLiteral("◀"), "btn_pan_left", row);
  set_char_width(btn_pan_left, 2);
  wave_scroll = new QScrollBar(Qt::Horizontal, row);
  wave_scroll->setObjectName(QStringLiteral("wave_scroll"));
  btn_pan_right = button(QStringLiteral("▶"), "btn_pan_right", row);
  set_char_width(btn_pan_right, 2);
  layout->addWidget(btn_pan_left);
  layout->addWidget(wave_scroll, 1);
  layout->addWidget(btn_pan_right);
  connect(btn_pan_left, &QPushButton::clicked, this, [this] { waveform->pan(-PAN_STEP); });
  connect(btn_pan_right, &QPushButton::clicked, this, [this] { waveform->pan(PAN_STEP); });
  waveform->set_scrollbar(wave_scroll);
  return row;
}

// "Voir curseur" and "Voir lecture".
QWidget* App::_build_navigation_row(QWidget* parent) {
  auto* layout = new QHBoxLayout;
  QWidget* row = frame(parent, layout);
  btn_goto_cursor = button(QStringLiteral("Voir curseur"), "btn_goto_cursor", row);
  btn_goto_cursor->setEnabled(false);
  btn_goto_playback = button(QStringLiteral("Voir lecture"), "btn_goto_playback", row);
  btn_goto_playback->setEnabled(false);
  layout->addSpacing(2);
  layout->addWidget(btn_goto_cursor);
  layout->addSpacing(6);
  layout->addWidget(btn_goto_playback);
  connect(btn_goto_cursor, &QPushButton::clicked, this, &App::_goto_cursor);
  connect(btn_goto_playback, &QPushButton::clicked, this, &App::_goto_playback);
  layout->addStretch(1);
  return row;
}

// The marker's and the play position's times, and "Ajouter".
QWidget* App::_build_times_row(QWidget* parent) {
  auto* layout = new QHBoxLayout;
  QWidget* row = frame(parent, layout);
  lbl_cursor_ts = time_label(NO_MARKER_TEXT, row, "lbl_cursor_ts");
  lbl_current_ts = time_label(NO_AUDIO_TEXT, row, "lbl_current_ts");
  btn_add = button(QStringLiteral("Ajouter"), "btn_add", row);
  layout->addSpacing(2);
  layout->addWidget(label(QStringLiteral("Curseur :"), row));
  layout->addSpacing(4);
  layout->addWidget(lbl_cursor_ts);
  layout->addSpacing(16);
  layout->addWidget(label(QStringLiteral("Courant :"), row));
  layout->addSpacing(4);
  layout->addWidget(lbl_current_ts);
  layout->addSpacing(16);
  layout->addWidget(btn_add);
  connect(btn_add, &QPushButton::clicked, this, &App::_add_timestamp);
  layout->addStretch(1);
  return row;
}

// "Plages de silence": the list, which takes the extra height, above "Supprimer" and
// "Écouter la plage".
QWidget* App::_build_range_list(QWidget* parent) {
  auto* box = new QGroupBox(QStringLiteral("Plages de silence"), parent);
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* content_layout = new QHBoxLayout;
  QWidget* content = frame(box, content_layout);
  content_layout->setContentsMargins(4, 4, 4, 4);
  listbox = new LineSized<RangeListView>(6, content);
  listbox->setObjectName(QStringLiteral("listbox"));
  listbox->setFont(courier_font(10));
  listbox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  listbox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  // A short window takes rows from the list, down to one, rather than pushing it out of its
  // frame: a widget is never made smaller than its minimum, and the scroll area's own (its
  // scrollbar's arrows) would make the list overlap "Supprimer" and "Écouter la plage".
  listbox->setMinimumHeight(listbox->fontMetrics().lineSpacing() + 2 * listbox->frameWidth());
  content_layout->addWidget(listbox);
  layout->addWidget(content, 1);
  auto* buttons_layout = new QHBoxLayout;
  QWidget* buttons = frame(box, buttons_layout);
  buttons_layout->setContentsMargins(4, 0, 4, 4);
  btn_remove = button(QStringLiteral("Supprimer"), "btn_remove", buttons);
  btn_remove->setEnabled(false);
  btn_play_range = button(QStringLiteral("Écouter la plage"), "btn_play_range", buttons);
  btn_play_range->setEnabled(false);
  buttons_layout->addWidget(btn_remove);
  buttons_layout->addSpacing(8);
  buttons_layout->addWidget(btn_play_range);
  connect(btn_play_range, &QPushButton::clicked, this, &App::_play_range);
  connect(btn_remove, &QPushButton::clicked, this, &App::_remove_timestamp);
  buttons_layout->addStretch(1);
  btn_import = button(QStringLiteral("Importer…"), "btn_import", buttons);
  btn_export = button(QStringLiteral("Exporter…"), "btn_export", buttons);
  buttons_layout->addWidget(btn_import);
  buttons_layout->addSpacing(8);
  buttons_layout->addWidget(btn_export);
  connect(btn_import, &QPushButton::clicked, this, &App::_choose_import);
  connect(btn_export, &QPushButton::clicked, this, &App::_export_ranges);
  layout->addWidget(buttons);
  for (QWidget* growing : {static_cast<QWidget*>(box), content}) {
    growing->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  }
  return box;
}

// Saving and generation.
QWidget* App::_build_output_row(QWidget* parent) {
  auto* layout = new QHBoxLayout;
  QWidget* row = frame(parent, layout);
  btn_save = button(QStringLiteral("Sauvegarder les pauses"), "btn_save", row);
  btn_generate = button(QStringLiteral("Générer le fichier"), "btn_generate", row);
  btn_generate_all = button(QStringLiteral("Générer tous les actes"), "btn_generate_all", row);
  combo_fill = _build_fill_choice(row);
  btn_open_generes = button(with_pictogram(Pictogram::Folder, QStringLiteral("Ouvrir générés")),
                            "btn_open_generes", row, STYLE_EMOJI_BTN);
  layout->addWidget(btn_save);
  layout->addSpacing(8);
  layout->addWidget(btn_generate);
  layout->addSpacing(8);
  layout->addWidget(btn_generate_all);
  layout->addSpacing(8);
  layout->addWidget(combo_fill);
  layout->addSpacing(8);
  layout->addWidget(btn_open_generes);
  connect(btn_save, &QPushButton::clicked, this, &App::_save_json);
  connect(btn_generate, &QPushButton::clicked, this, &App::_run_silence);
  connect(btn_generate_all, &QPushButton::clicked, this, &App::_run_all_silences);
  connect(btn_open_generes, &QPushButton::clicked, this, &App::_open_generes);
  layout->addStretch(1);
  return row;
}

// "Sortie": the log console, light text on a dark ground.
QWidget* App::_build_console(QWidget* parent) {
  auto* box = new QGroupBox(QStringLiteral("Sortie"), parent);
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(4, 4, 4, 4);
  console = new LineSized<QPlainTextEdit>(5, box);
  console->setObjectName(QStringLiteral("console"));
  console->setReadOnly(true);
  console->setFont(courier_font(9));
  console->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QPalette palette = console->palette();
  palette.setColor(QPalette::Base, QColor(QStringLiteral("#1e1e1e")));
  palette.setColor(QPalette::Text, QColor(QStringLiteral("#d4d4d4")));
  console->setPalette(palette);
  // The last line stays in view: the range grows with each line and again when the text is
  // first laid out at the window's size (the lines logged before the window shows).
  QScrollBar* bar = console->verticalScrollBar();
  connect(bar, &QScrollBar::rangeChanged, bar, [bar](int, int maximum) { bar->setValue(maximum); });
  layout->addWidget(console);
  box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  return box;
}

} // namespace silences
