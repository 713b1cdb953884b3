// Saving to a file the operator names: the save dialog "保存接收数据！" of the log pane and the
// send box, and a write that replaces an old file only when the new one is whole.
#pragma once

#include <QString>

#include <string_view>

#include "link/codec/result.h"

class QFileDialog;
class QImage;
class QWidget;

namespace orvanta::app {

// Qt's own save dialog `SaveDialog1`, titled "保存接收数据！" with the filter "文本文件(.txt)":
// the name comes back exactly as typed, with no extension added.
QFileDialog* makeSaveDialog(QWidget* parent);

// Writes `contents` to `path` through a temporary file renamed over it once whole. Returns the
// bytes written; the error gives the file and the reason, and an existing file is then unchanged.
link::Result<qint64> saveWhole(const QString& path, std::string_view contents);

// Writes `image` to `path` as a PNG picture, whole or not at all, as saveWhole does.
link::Result<bool> savePng(const QString& path, const QImage& image);

}  // namespace orvanta::app
