// `TabSheet1` "读卡器状态 输出格式": output format and reader state; holds the address selector.
#pragma once

#include <QComboBox>
#include <QPushButton>

#include <string>
#include <utility>
#include <vector>

#include "app/pages/page_widget.h"

namespace orvanta::app {

class FormatPage : public PageWidget {
    Q_OBJECT
public:
    explicit FormatPage(PageHost& host, QWidget* parent = nullptr);

    // `setadd`: the reader address of every frame, "00" to "20" (lower-case letters).
    QComboBox* addressBox() const { return setadd_; }

    // The items of `setadd`: 00 to 20 hexadecimal, two lower-case digits each.
    static QStringList addressItems();

private:
    void addFormatGroup();
    void addHiddenGroups();
    void addStateGroup();
    // `Button64Click`: the caption flips at the click, whether or not the reader answers.
    void toggleSound();
    // Runs the catalogue command of `button` as the window's binding would, then `done`.
    void runCatalogueButton(const char* button, PageDone done = {});
    // The format read back (set-format's values), shown by the format's radio button, the custom
    // length and the option check boxes.
    void showFormat(const std::vector<std::pair<std::string, std::string>>& values);

    QComboBox* setadd_ = nullptr;
    QPushButton* sound_ = nullptr;
};

}  // namespace orvanta::app
