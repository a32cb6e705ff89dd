#include "app/workfolder/fill_memory.h"

#include <QSettings>
#include <QString>

namespace silences {
namespace {

constexpr const char* kKey = "remplissage_des_plages";
constexpr const char* kRoomTone = "ambiance";
constexpr const char* kSilence = "silence";

} // namespace

RangeFill remembered_range_fill() {
  const QString fill = QSettings().value(QString::fromLatin1(kKey)).toString();
  return fill == QLatin1String(kRoomTone) ? RangeFill::RoomTone : RangeFill::Silence;
}

void remember_range_fill(RangeFill fill) {
  QSettings settings;
  settings.setValue(QString::fromLatin1(kKey),
                    QString::fromLatin1(fill == RangeFill::RoomTone ? kRoomTone : kSilence));
  settings.sync();
}

} // namespace silences
