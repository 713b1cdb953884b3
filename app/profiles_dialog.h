// "配置方案…": saves the settings pages' values as a reader profile, loads one into the pages,
// applies it to the live reader and to each reader plugged in, with a table of what each got.
#pragma once

#include <QDialog>

#include <functional>
#include <optional>
#include <string>

#include "app/page_host.h"
#include "pages/issuing_ledger.h"
#include "profiles/profile_check.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace orvanta::app {

class ProfileEachRun;
struct EachRow;

// What the dialog uses of the main window.
struct ProfileLinks {
    PageHost& host;
    QWidget& root;  // holds the pages' controls
    // The ledger the records go to, as the operator has chosen it now.
    std::function<pages::LedgerChoice()> ledger;
    // The live reader as the record names it ("sim", "tcp:127.0.0.1:40123").
    std::function<std::string()> readerPath;
};

class ProfilesDialog : public QDialog {
    Q_OBJECT
public:
    ProfilesDialog(ProfileLinks links, QWidget* parent = nullptr);
    ~ProfilesDialog() override;

    // What the buttons do once the file is chosen; false (the reason under the buttons) when
    // refused.
    bool saveTo(const QString& path);
    bool loadFrom(const QString& path);
    // Queues the profile for the live reader; false when refused before anything is queued.
    bool applyToReader();
    bool startEach();
    void stopEach();

    // The refusal or outcome shown under the buttons.
    QString problem() const;
    bool eachRunning() const;

public slots:
    void done(int result) override;

private:
    void refuse(const QString& message);
    void say(const QString& message);
    std::optional<profiles::PreparedProfile> prepared(profiles::Secrets secrets);
    void showRow(const EachRow& row);
    void showTally(const QString& state);

    ProfileLinks links_;
    QLineEdit* name_;
    QLineEdit* wifiVariable_;
    QComboBox* readerMode_;
    QCheckBox* again_;
    QLabel* file_;
    QLabel* problem_;
    QLabel* progress_;
    QPushButton* eachStart_;
    QPushButton* eachStop_;
    QTableWidget* table_;
    std::optional<profiles::Profile> profile_;
    ProfileEachRun* each_ = nullptr;
    int configured_ = 0;
    int failed_ = 0;
    int skipped_ = 0;
};

}  // namespace orvanta::app
