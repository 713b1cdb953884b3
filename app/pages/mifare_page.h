// `TabSheet2` "S50/S70" (tab hidden): Mifare S50/S70 blocks, card number and value blocks, the
// address buttons, and the card-type detection.
#pragma once

#include <QRadioButton>

#include "app/pages/page_widget.h"

namespace orvanta::app {

class MifarePage : public PageWidget {
    Q_OBJECT
public:
    explicit MifarePage(PageHost& host, QWidget* parent = nullptr);

private:
    void addBlockGroup();
    void addCardNumberGroup();
    void addAddressGroup();
    void addValueGroup();
    // `RadioButton1Click`, `RadioButton2Click`: the checked one of "11" and "10" becomes the
    // address of every following frame.
    void addressClick();

    QRadioButton* radio11_ = nullptr;
    QRadioButton* radio10_ = nullptr;
};

}  // namespace orvanta::app
