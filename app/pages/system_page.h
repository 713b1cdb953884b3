// `TabSheet4` "系统命令" (tab hidden): reader system commands; holds the common period `Edit22`.
#pragma once

#include <QLineEdit>

#include "app/pages/page_widget.h"

namespace orvanta::app {

class SystemPage : public PageWidget {
    Q_OBJECT
public:
    explicit SystemPage(PageHost& host, QWidget* parent = nullptr);

    // `Edit22`: the period of the continuous modes in milliseconds, always a non-negative whole
    // number.
    QLineEdit* periodEdit() const { return edit22_; }

    static constexpr const char* kDefaultPeriod = "100";

private:
    void addCommandGroup();
    void addStateGroup();
    // `Edit22Change`: a text that is no whole number, or a negative one, becomes "100".
    void Edit22Change(const QString& text);

    QLineEdit* edit22_ = nullptr;
};

}  // namespace orvanta::app
