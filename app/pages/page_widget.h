// The base of the ten page widgets: object name, tab caption, the host, and a column of groups.
#pragma once

#include <QGroupBox>
#include <QList>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>

#include "app/page_host.h"

namespace orvanta::app {

class PageWidget : public QWidget {
    Q_OBJECT
public:
    // `name` is the page's control name ("TabSheet1"), `caption` its tab's text.
    PageWidget(const char* name, const QString& caption, PageHost& host, QWidget* parent = nullptr);

    const QString& caption() const { return caption_; }
    PageHost& host() const { return host_; }

protected:
    bool event(QEvent* event) override;
    // Adds a group box below the ones added before (the page scrolls when they outgrow it).
    QGroupBox* addGroup(const char* name, const QString& title);
    // The column the groups stand in, for anything that is not a group.
    QVBoxLayout* column() const { return column_; }

private:
    QString caption_;
    PageHost& host_;
    QVBoxLayout* column_;
    QList<QGroupBox*> groups_;  // the column's groups, drawn close around their controls
};

}  // namespace orvanta::app
