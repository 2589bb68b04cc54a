// The main window with bank 1's channels, as the screen shows it: grabbed from
// the X server's screen under Xvfb (the picture kept in $TOLVANE_PNG_DIR when
// it is set), from the window itself on the offscreen platform. The tree, the
// sheet's caption and the current cell must be found in the picture where
// their widgets are.
#include "foundation/ModelClass.h"
#include "image/BankSite.h"
#include "image/datCh.h"
#include "tests/ui/AppFixture.h"
#include "tests/ui/ScreenGrab.h"
#include "ui/TForm1.h"
#include "ui/cuiGrid.h"
#include "ui/cuiSheet.h"
#include "ui/iuiTree.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

using uitest::AppFixture;

class MainOnScreenTest : public AppFixture {
protected:
    // The screen's picture of the form's client area, saved under the name.
    static QImage Grab(QMainWindow& form, const std::string& name) {
        return uitest::GrabClientArea(form, "main-window-" + QString::fromStdString(name));
    }
    // How many pixels of the widget's area in the form's picture are wanted.
    static int Count(const QImage& shot, QMainWindow& form, QWidget* widget, const QRect& area,
                     const std::function<bool(QColor)>& wanted) {
        const QRect r(widget->mapTo(&form, area.topLeft()), area.size());
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += wanted(QColor(shot.pixel(x, y)));
        return n;
    }
    // A colour that stands out from the background, as text drawn on it does.
    static std::function<bool(QColor)> Against(QColor back) {
        return [back](QColor c) {
            return std::abs(c.red() - back.red()) + std::abs(c.green() - back.green()) +
                       std::abs(c.blue() - back.blue()) >
                   250;
        };
    }
};

TEST_F(MainOnScreenTest, BankOnesSheetShowsTheTreeItsCaptionAndTheCurrentCell) {
    indMain& app = Start();
    TForm1 form(app);
    SetBankChannelCount(Doc().WorkingImage(), 0, 12);
    datCh ch(&Doc().WorkingImage());
    const int32_t kind = ModelClassOf(gEnviron->ModelType);
    for (int32_t i = 0; i < 12; ++i) {
        const int32_t row = GetBankFirstChannel(Doc().WorkingImage(), 0) + i;
        ch.Load(kind, row);
        ch.rxFreq = ch.txFreq = 151000000 + 12500 * i;
        ch.Store(kind, row);
    }
    gEvMan->Send(evRebuildTree);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.activateWindow();
    iuiTree& tree = *app.Tree();
    QTreeWidgetItem* memory = tree.FindNode("GI_Sheet_Memory_CH_Top");
    ASSERT_NE(memory, nullptr);
    QTreeWidgetItem* bank = memory->child(0);
    tree.View()->scrollToItem(bank);
    QTest::mouseClick(tree.View()->viewport(), Qt::LeftButton, {},
                      tree.View()->visualItemRect(bank).center());
    scheduler_.Advance(300);
    QApplication::processEvents();
    cuiSheet* sheet = app.Sheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->GetDefinition().find(",Bank 0"), sheet->GetDefinition().size() - 7);
    cuiGrid& grid = *sheet->Grid();
    grid.setFocus();
    QApplication::processEvents();

    EXPECT_EQ(form.size(), QSize(gEnviron->WindowWidth, gEnviron->WindowHeight));
    const QImage shot = Grab(form, "bank0");
    ASSERT_EQ(shot.size(), form.size());

    // The tree: the bank's node in the selection colour, with its caption's
    // text drawn over it.
    QTreeWidget& view = *tree.View();
    const QRect node = view.visualItemRect(bank);
    const QColor selection = view.palette().color(QPalette::Highlight);
    EXPECT_GT(Count(shot, form, view.viewport(), node, [&](QColor c) { return c == selection; }),
              node.width() * node.height() / 4);
    EXPECT_GT(Count(shot, form, view.viewport(), node, Against(selection)), 10);
    // Other captions in the tree's text colour.
    const QRect below(0, node.bottom() + 1, view.viewport()->width(), node.height() * 4);
    EXPECT_GT(Count(shot, form, view.viewport(), below, [&](QColor c) { return c.lightness() < 100; }), 40);

    // The sheet's caption label: its whole text on its own colour.
    QFrame* title = sheet->TitlePanel();
    ASSERT_NE(title, nullptr);
    ASSERT_TRUE(title->isVisible());
    QLabel* caption = title->findChild<QLabel*>();
    ASSERT_NE(caption, nullptr);
    EXPECT_FALSE(caption->text().isEmpty());
    EXPECT_GE(caption->contentsRect().width(), caption->fontMetrics().horizontalAdvance(caption->text()));
    const QColor captionBack = caption->palette().color(QPalette::Window);
    EXPECT_GT(Count(shot, form, caption, caption->rect(), [&](QColor c) { return c == captionBack; }),
              caption->width() * caption->height() / 2);
    EXPECT_GT(Count(shot, form, caption, caption->rect(), Against(captionBack)), 100);

    // The current cell in the highlight colour, the cells beside it not.
    const QRect current = grid.CellRect(sheet->CurrentCol(), sheet->CurrentRow());
    ASSERT_FALSE(current.isEmpty());
    const QColor highlight = grid.palette().color(QPalette::Highlight);
    EXPECT_GT(Count(shot, form, grid.viewport(), current, [&](QColor c) { return c == highlight; }),
              current.width() * current.height() / 2);
    const QRect next = grid.CellRect(sheet->CurrentCol(), sheet->CurrentRow() + 1);
    EXPECT_EQ(Count(shot, form, grid.viewport(), next, [&](QColor c) { return c == highlight; }), 0);
}

} // namespace

namespace {

// The About box holds its icon whole, apart from its text, with its button.
TEST_F(MainOnScreenTest, TheAboutBoxHoldsItsIconWhole) {
    indMain& app = Start();
    TForm1 form(app);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    gEvMan->Send(evShowAbout);
    auto* box = form.findChild<QDialog*>(QStringLiteral("AboutBox"));
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
    const auto* icon = box->findChild<QLabel*>(QStringLiteral("AboutIcon"));
    const auto* label = box->findChild<QLabel*>(QStringLiteral("AboutLabel"));
    auto* button = box->findChild<QPushButton*>(QStringLiteral("AboutButton"));
    ASSERT_TRUE(icon && label && button);
    EXPECT_TRUE(box->rect().contains(icon->geometry()))
        << "icon bottom " << icon->geometry().bottom() << ", box height " << box->height();
    EXPECT_TRUE(box->rect().contains(label->geometry()));
    EXPECT_TRUE(box->rect().contains(button->geometry()));
    EXPECT_FALSE(icon->geometry().intersects(label->geometry()));
    EXPECT_FALSE(icon->pixmap().isNull());
    uitest::GrabOnScreen(*box, "main-window-about-box");
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isEnabled());
}

} // namespace

namespace {

// Each radio class's tree, every branch open, at the tree panel's width of a
// first start, 200 pixels: every label shows whole, from "Zuro PMR handheld"
// and the LTR banks' branch to the sheets two levels in and the start-up
// data's banks, with nothing cut to "...". The handhelds' trees are
// the mobiles' with the longer model names.
TEST_F(MainOnScreenTest, EveryClassesTreeShowsItsLabelsWholeAtTheDefaultWidth) {
    indMain& app = Start();
    for (int32_t model = 0; model < 5; ++model) {
        SCOPED_TRACE("model " + std::to_string(model));
        gEnviron->ModelType = model;
        Doc().LoadStartupData();
        TForm1 form(app);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        scheduler_.Advance(300);
        QApplication::processEvents();
        QTreeWidget& view = *app.Tree()->View();
        view.expandAll();
        QApplication::processEvents();
        EXPECT_EQ(app.TreePanel()->width(), 200) << "a first start's tree panel";
        // Each label's right end, its indentation and picture included, beside the tree's width.
        const int width = view.viewport()->width();
        int labels = 0, widest = 0;
        for (QTreeWidgetItemIterator it(&view); *it; ++it) {
            const int right =
                view.visualItemRect(*it).left() + view.sizeHintForIndex(view.indexFromItem(*it)).width();
            EXPECT_LE(right, width) << (*it)->text(0).toStdString();
            widest = std::max(widest, right);
            ++labels;
        }
        EXPECT_GT(labels, 20);
        std::printf("  model %d: labels end by %d of %d pixels\n", model, widest, width);
        EXPECT_FALSE(view.horizontalScrollBar()->isVisible());
        if (model == 1 || model == 4) {
            view.scrollToTop();
            QApplication::processEvents();
            uitest::SavePicture(uitest::ScreenPixels(view, view.rect()),
                                QString("main-window-tree-model%1").arg(model));
            uitest::GrabClientArea(form, QString("main-window-first-start-model%1").arg(model));
            view.scrollToBottom();
            QApplication::processEvents();
            uitest::SavePicture(uitest::ScreenPixels(view, view.rect()),
                                QString("main-window-tree-model%1-end").arg(model));
        }
        form.close();
    }
}

} // namespace
