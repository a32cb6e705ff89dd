#pragma once

#include <QColor>
#include <QFont>
#include <QString>

namespace silences {

// One drawn item of the waveform area, as a retained drawing canvas keeps it.
struct CanvasItem {
  enum class Kind { Rect, Text, Line };
  Kind kind = Kind::Line;
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0; // rectangle corners, line ends; a text's centre in x1, y1
  QColor color;                       // fill of a rectangle or a text, colour of a line
  int width = 0;                      // a line's width, 0 for the other kinds
  QString text;                       // a text's text
  QFont font;                         // a text's font
  QString tag;                        // "marker", "cursor" or empty
  int radius = 0;                     // a rectangle's corner radius, 0 for square corners
  QColor outline;                     // a rectangle's outline of one pixel; none when invalid
};

} // namespace silences
