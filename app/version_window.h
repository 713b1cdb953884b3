// `TForm2`: the version history, shown modally from "关于" → "版本更新记录".
#pragma once

#include <QDialog>
#include <QStringList>

namespace orvanta::app {

// The history's lines, in the order shown.
QStringList versionHistoryLines();

class VersionWindow : public QDialog {
    Q_OBJECT
public:
    explicit VersionWindow(QWidget* parent = nullptr);
};

}  // namespace orvanta::app
