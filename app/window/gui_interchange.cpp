#include "app/gui.h"
#include "app/window/range_commands.h"
#include "ranges/files/atomic_file.h"
#include "ranges/files/bounded_read.h"
#include "ranges/files/path_text.h"
#include "ranges/interchange.h"
#include "ranges/range_import.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QMimeData>
#include <QUndoStack>
#include <QUrl>
#include <array>

namespace silences {

namespace {

// A file to import holds a few hundred kilobytes for ten thousand ranges; past this size it is
// refused before it is read.
constexpr std::size_t kMaxImportBytes = std::size_t{16} << 20;
// Line numbers listed in the console line of an import; the rest are counted.
constexpr std::size_t kListedLines = 20;

struct FormatChoice {
  ExchangeFormat format;
  const char* filter;
};

// The save dialog's filters, each choosing its format.
constexpr std::array<FormatChoice, 6> kExportFilters = {{
    {ExchangeFormat::AudacityLabels, "Étiquettes Audacity (*.txt)"},
    {ExchangeFormat::Csv, "Tableur CSV (*.csv)"},
    {ExchangeFormat::SubRip, "Sous-titres SubRip (*.srt)"},
    {ExchangeFormat::WebVtt, "Sous-titres WebVTT (*.vtt)"},
    {ExchangeFormat::Edl, "Liste de montage EDL, sourdine (*.edl)"},
    {ExchangeFormat::ReaperRegions, "Régions REAPER (*.csv)"},
}};

QString qt_path(const std::filesystem::path& path) {
  return QString::fromStdU16String(path.u16string());
}

std::filesystem::path path_of(const QString& text) {
  return std::filesystem::path(text.toStdU16String()).make_preferred();
}

// "3, 7, 12" with at most kListedLines numbers, then how many more.
std::string listed_lines(const std::vector<int>& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size() && i < kListedLines; ++i) {
    text += (i == 0 ? "" : ", ") + std::to_string(lines[i]);
  }
  if (lines.size() > kListedLines) {
    text += " et " + std::to_string(lines.size() - kListedLines) + " autres";
  }
  return text;
}

} // namespace

void App::_export_ranges() {
  const std::string act = acte_var();
  if (act.empty() || _ranges_reading) {
    return;
  }
  QStringList filters;
  for (const FormatChoice& choice : kExportFilters) {
    filters << QString::fromUtf8(choice.filter);
  }
  QString filter = filters.front();
  const QString chosen = QFileDialog::getSaveFileName(
      this, QStringLiteral("Exporter les plages"), qt_path(WORK_DIR / path_of_utf8(act + ".txt")),
      filters.join(QStringLiteral(";;")), &filter);
  if (chosen.isEmpty()) {
    return;
  }
  const qsizetype picked = filters.indexOf(filter);
  const FormatChoice& choice = kExportFilters[picked < 0 ? 0 : static_cast<std::size_t>(picked)];
  std::filesystem::path file = path_of(chosen);
  if (!file.has_extension()) {
    file += path_of_utf8(extension_of(choice.format));
  }
  std::vector<NotedRange> ranges;
  for (std::size_t row = 0; row < _ranges.size(); ++row) {
    if (const std::optional<Region>& region = _ranges.region(row)) {
      ranges.push_back({region->first, region->second, _ranges.note(row)});
    }
  }
  try {
    replace_file_atomically(file, export_ranges(ranges, choice.format));
  } catch (const std::exception& error) {
    _log(error_line("Export impossible : " + utf8_of(file) + " (" + error.what() + ")"));
    return;
  }
  if (const std::size_t left = _ranges.size() - ranges.size(); left > 0) {
    _log(error_line("Export : " + std::to_string(left) +
                    " ligne(s) illisible(s) laissée(s) de côté"));
  }
  _log("✅ " + std::to_string(ranges.size()) + " plage(s) exportée(s) vers " +
           utf8_of(file.filename()),
       "ok");
}

void App::_choose_import() {
  if (acte_var().empty() || _ranges_reading) {
    return;
  }
  const QString chosen = QFileDialog::getOpenFileName(
      this, QStringLiteral("Importer des plages"), qt_path(WORK_DIR),
      QStringLiteral("Plages d'autres logiciels (*.txt *.csv *.srt *.vtt *.edl);;"
                     "Tous les fichiers (*)"));
  if (!chosen.isEmpty()) {
    _import_file(path_of(chosen));
  }
}

void App::_import_file(const std::filesystem::path& file) {
  if (acte_var().empty() || _ranges_reading) {
    return;
  }
  const std::string name = utf8_of(file.filename());
  if (!_audio_ready()) {
    _log(error_line("Import impossible : l'enregistrement de l'acte n'est pas chargé"));
    return;
  }
  std::string text;
  try {
    text = read_regular_file(file, kMaxImportBytes);
  } catch (const std::exception& error) {
    _log(error_line("Import impossible : " + name + " (" + error.what() + ")"));
    return;
  }
  const std::optional<ExchangeFormat> format = guess_format(file, text);
  if (!format) {
    _log(error_line("Import impossible : " + name +
                    " n'est pas d'un format connu (.txt, .csv, .srt, .vtt, .edl)"));
    return;
  }
  const ImportResult read = import_ranges(text, *format);
  const CutRanges cut = cut_to_act(read.ranges, _audio_duration);
  ImportMerge merge = merge_imported(_ranges, cut.ranges, std::nullopt);
  if (merge.overlap) {
    const NotedRange& range = merge.overlap->range;
    const std::optional<OverlapChoice> choice =
        _ask_overlap_action(range.start, range.end, merge.overlap->records);
    if (!choice) {
      return;
    }
    merge = merge_imported(_ranges, cut.ranges, *choice);
  }
  if (!cut.ranges.empty()) {
    _undo_stack->push(new ImportCommand(_ranges, rows_of(_ranges), std::move(merge.rows)));
  }
  std::vector<std::string> problems;
  if (!read.unreadable_lines.empty()) {
    problems.push_back("lignes illisibles " + listed_lines(read.unreadable_lines));
  }
  if (cut.outside > 0) {
    problems.push_back(std::to_string(cut.outside) + " plage(s) hors de l'acte laissée(s) de côté");
  }
  if (!problems.empty()) {
    _log(error_line("Import : " + problems.front() +
                    (problems.size() > 1 ? " ; " + problems.back() : "")));
  }
  _log("✅ " + std::to_string(cut.ranges.size()) + " plage(s) importée(s) depuis " + name, "ok");
}

void App::dragEnterEvent(QDragEnterEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (urls.size() == 1 && urls.front().isLocalFile()) {
    event->acceptProposedAction();
  }
}

void App::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (urls.size() == 1 && urls.front().isLocalFile()) {
    event->acceptProposedAction();
    // Imported once the drop has ended: the overlap dialog may open, and the program that
    // the file came from waits for the drop to end.
    QMetaObject::invokeMethod(
        this, [this, file = path_of(urls.front().toLocalFile())] { _import_file(file); },
        Qt::QueuedConnection);
  }
}

} // namespace silences
