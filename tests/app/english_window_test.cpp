// The window in English: every text a widget shows is translated, every page still fits, the
// language is chosen from the command line, the saved choice or the locale.
#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>

#include <utility>
#include <vector>

#include "app/language.h"
#include "app/memory_map_window.h"
#include "app/page_control.h"
#include "app/styles.h"
#include "app/ui_text.h"
#include "app/version_window.h"
#include "window_fixture.h"

namespace orvanta::app::test {
namespace {

bool hasChinese(const QString& text) {
    static const QRegularExpression han(
        "[\\x{3000}-\\x{303F}\\x{4E00}-\\x{9FFF}\\x{FF00}-\\x{FFEF}]");
    return text.contains(han);
}

// Every caption, title, tab, item, header and tip under `root` that holds a Chinese character,
// named by its widget.
QStringList chineseTexts(const QWidget& root) {
    QStringList found;
    for (const ShownText& shown : shownTexts(root)) {
        // The language menu names Chinese in its own words.
        if (shown.owner->objectName() != "LanguageChinese" && hasChinese(shown.text))
            found.append(shown.describe());
    }
    return found;
}

class EnglishWindowTest : public WindowTest {
protected:
    void SetUp() override {
        useLanguage(text::Language::English);
        WindowOptions options;
        options.allPages = true;
        open(options);
    }
    void TearDown() override {
        window.reset();
        useLanguage(text::Language::Chinese);
    }
};

TEST_F(EnglishWindowTest, NoWidgetShowsAChineseText) {
    window->show();
    // Every page once, so that what a page fills on showing is filled.
    for (int page = 0; page < MainWindow::kPageCount; ++page)
        window->pageControl().setCurrentIndex(page);
    QCoreApplication::processEvents();
    const QStringList found = chineseTexts(*window);
    EXPECT_TRUE(found.isEmpty()) << found.join("\n").toStdString();

    VersionWindow history;
    EXPECT_TRUE(chineseTexts(history).isEmpty()) << chineseTexts(history).join("\n").toStdString();
    MemoryMapWindow map;
    EXPECT_TRUE(chineseTexts(map).isEmpty()) << chineseTexts(map).join("\n").toStdString();
}

// Every page fits in English wherever it fits in Chinese, in every style.
TEST_F(EnglishWindowTest, EveryPageFitsAsTheChineseOneDoes) {
    // Whether each page's content fits its page, height and width, look after look.
    const auto pageFits = [this] {
        std::vector<std::pair<bool, bool>> fits;
        forEachPageInEveryLook([&](QWidget&, QScrollArea& scroll) {
            fits.emplace_back(
                scroll.verticalScrollBar()->maximum() == 0,
                scroll.widget()->minimumSizeHint().width() <= scroll.viewport()->width());
        });
        return fits;
    };
    const auto english = pageFits();
    useLanguage(text::Language::Chinese);
    WindowOptions options;
    options.allPages = true;
    open(options);
    const auto chinese = pageFits();
    ASSERT_EQ(english.size(), chinese.size());
    for (std::size_t i = 0; i < english.size(); ++i) {
        const int style = static_cast<int>(i) / MainWindow::kPageCount - 1;
        const int page = static_cast<int>(i) % MainWindow::kPageCount;
        if (chinese[i].first) {
            EXPECT_TRUE(english[i].first) << "style " << style << ", page " << page << ": too high";
        }
        if (chinese[i].second) {
            EXPECT_TRUE(english[i].second)
                << "style " << style << ", page " << page << ": too wide";
        }
    }
}

// A refused value names its field by the caption the window shows, in English.
TEST_F(EnglishWindowTest, RefusalsNameTheFieldsInEnglish) {
    const struct {
        const char *field, *typed, *button, *shown;
    } cases[] = {
        {"ComboBox6", "zz", "Button8", "Blocks: \"zz\""},
        {"Edit30", "1 2 3", "Button20", "LED period: \"1 2 3\""},
        {"Edit24", "zz", "Button43", "Prefix byte 1: \"zz\""},
    };
    for (const auto& c : cases) {
        QWidget* field = window->findChild<QWidget*>(c.field);
        ASSERT_NE(field, nullptr) << c.field;
        if (auto* combo = qobject_cast<QComboBox*>(field))
            combo->setEditText(c.typed);
        else
            qobject_cast<QLineEdit*>(field)->setText(c.typed);
        window->findChild<QPushButton*>(c.button)->click();
        ASSERT_FALSE(errors.isEmpty()) << c.field;
        EXPECT_TRUE(errors.back().startsWith(c.shown)) << errors.back().toStdString();
        EXPECT_FALSE(hasChinese(errors.back())) << errors.back().toStdString();
        errors.clear();
    }
}

TEST_F(EnglishWindowTest, QtsOwnButtonsSpeakEnglishAndTheLinksMessagesStayAsTheyAre) {
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
    EXPECT_EQ(Ui::tr("读卡"), "Read");
}

TEST_F(EnglishWindowTest, TheLanguageMenuKeepsTheChoiceForTheNextStart) {
    find<QAction>("LanguageChinese")->trigger();
    EXPECT_EQ(savedLanguage(), text::Language::Chinese);
    // This window stays in English until the next start.
    EXPECT_EQ(find<QMenu>("N1")->title(), "&System");
    find<QAction>("LanguageEnglish")->trigger();
    EXPECT_EQ(savedLanguage(), text::Language::English);
    EXPECT_TRUE(find<QAction>("LanguageEnglish")->isChecked());
    EXPECT_FALSE(find<QAction>("LanguageChinese")->isChecked());
}

TEST(LanguageChoice, CommandLineBeforeTheSavedChoiceBeforeTheLocale) {
    // The test run's settings live in a directory of its own (app_test_main).
    saveLanguage(text::Language::English);
    EXPECT_EQ(savedLanguage(), text::Language::English);
    EXPECT_EQ(startLanguage(std::nullopt), text::Language::English);
    EXPECT_EQ(startLanguage(text::Language::Chinese), text::Language::Chinese);
    saveLanguage(text::Language::Chinese);
    EXPECT_EQ(startLanguage(std::nullopt), text::Language::Chinese);
    EXPECT_EQ(startLanguage(text::Language::English), text::Language::English);
}

}  // namespace
}  // namespace orvanta::app::test
