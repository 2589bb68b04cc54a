/*
 * Prints one sheet, or the sheet of every tree node that opens one, as a job stepped from outside.
 * Start checks for a printer, runs its set-up, disables the form, shows a non-modal dialog whose
 * Cancel only sets cancel_, and turns the margin text into rect_. Each Step calls StepNode, which
 * prints the current node's sheet through PrintSheet and moves node_ on; End gives the form back.
 * PrintSheet builds the sheet into a hidden widget, takes the area inside DrawFrame's header and
 * footer, splits it with Paginate, shrinks the font until DrawPage's measure fits, then draws.
 * walk_ marks the job active and is handed to every sheet built.
 */
#include "ui/SheetPrintJob.h"

#include "cells/CellEngine.h"
#include "cells/cmcCellObj.h"
#include "foundation/Globals.h"
#include "foundation/ProgramProfile.h"
#include "foundation/TextUtil.h"
#include "foundation/cmcEvMan.h"
#include "foundation/cmcGTex.h"
#include "image/BankSite.h"
#include "platform/MessageBox.h"
#include "platform/QtPrinter.h"
#include "platform/QtText.h"
#include "platform/Sleep.h"
#include "platform/Timer.h"
#include "ui/SheetDefinition.h"
#include "ui/cuiGrid.h"
#include "ui/cuiSheet.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Margins come in millimetres: mm times this times the printer's dpi gives pixels, e.g. 10 mm at
// 600 dpi is 10 × 0.03937 × 600 = 236.2, truncated to 236.
constexpr double kInchPerMm = 0.03937007874015748;
constexpr int kPointsPerInch = 72;
// The site pass looks at sites 0 to 127 and prints one sheet for each that has a channel.
constexpr int32_t kSites = 128;
// How often a run of columns and rows is shrunk and rebuilt before it is printed as it stands,
// fitting or not.
constexpr int kFittingAttempts = 3;
// The sheet that shows one repeater site, printed for every site after the
// LTR bank overview.
constexpr const char* kSiteSheet = "GI_Sheet_RptSetWin,R 9";
constexpr const char* kSiteOverviewSheet = "GI_Sheet_BankOpLtr";
// The '+' letter of a cell definition: the cell continues the one on its left.
constexpr uint8_t kContinuesLeft = cmcCellObj::kLayoutPlus;

// A font size in points as a height in the printer's pixels, rounded as the
// printer's own conversion does.
int32_t PointsToPixels(int32_t points, int dpi) {
    // Adding half of 72 before the division rounds to nearest: 10 points at 600 dpi is (6000 + 36)
    // / 72 = 83.
    return static_cast<int32_t>((static_cast<int64_t>(points) * dpi + kPointsPerInch / 2) / kPointsPerInch);
}

int32_t ReadNumber(const std::string& key) {
    // Only the first line of the keyed text counts, with blanks around it trimmed before the
    // leading number is read.
    std::string text = gGTex->GetTextLine(key, 0);
    return ParseLeadingDecimal(TrimBlanks(text));
}

// Text drawn with its top left at (x, y), as the printer's canvas places it.
void TextAt(QPainter& painter, int x, int y, const std::string& text) {
    // drawText places its y on the baseline, so the font's ascent is added to put the text's top
    // at y.
    painter.drawText(x, y + painter.fontMetrics().ascent(), plat::ToQString(text));
}

} // namespace

// profile and engine are kept by reference and must outlive the job; the factory and tree walk are
// moved in.
SheetPrintJob::SheetPrintJob(const ProgramProfile& profile, const CellEngine& engine, SheetFactory sheets,
                             TreeWalk tree)
    : profile_(profile), engine_(engine), sheets_(std::move(sheets)), tree_(std::move(tree)) {}

SheetPrintJob::~SheetPrintJob() {
    // dialog_ is a guarded pointer, so a dialog already destroyed, or dropped by End, gives null
    // here and nothing is deleted.
    delete dialog_.data();
}

void SheetPrintJob::Start(QWidget* form, const std::string& definition, bool all) {
    // A Start while a job runs is ignored, not queued.
    if (walk_.active) return;
    plat::Printer& printer = plat::Printers();
    if (!printer.HasPrinter()) {
        plat::ShowMessageBox(GetMultiLineText(*gGTex, "GI_Sys_Printer_NoPrinter"), profile_.BoxCaption(),
                             plat::MB_OK | plat::MB_ICONERROR);
        return;
    }
    // A cancelled set-up returns before anything is changed, so the form stays enabled and no job
    // is active.
    if (!printer.Setup(form)) return;
    form_ = form;
    definition_ = definition;

    // The form takes no input until End enables it again.
    if (form_) form_->setEnabled(false);
    cancel_ = false;
    ShowDialog();
    plat::Sleeper().Sleep(10);

    // pagePrinted_ is cleared per job so the job's first page is not preceded by NewPage.
    pagePrinted_ = false;
    const int dpi = printer.Resolution();
    const std::string margins = gGTex->GetTextLine("GI_Sys_Printer_Margins", 0);
    // Fields 0 to 3 of the margins line are left, top, right and bottom in mm; right and bottom
    // are taken off the page size, so with 10 mm each at 600 dpi on a 4960 × 7016 page rect_ is
    // 236, 236, 4724, 6780.
    const auto mm = [&](int n) {
        std::string field = GetField(margins, ',', n).value_or(std::string());
        return static_cast<int32_t>(ParseLeadingDecimal(TrimBlanks(field)) * dpi * kInchPerMm);
    };
    const QSize page = printer.PageSize();
    rect_ = {mm(0), mm(1), page.width() - mm(2), page.height() - mm(3)};

    // walk_ is reset before active is set, so no site pass from an earlier job carries over; node_
    // 0 makes the first Step open the document.
    node_ = 0;
    printer_ = &printer;
    walk_ = PrintWalk{};
    walk_.active = true;
    all_ = all;
}

void SheetPrintJob::ShowDialog() {
    // The layout follows the label's natural size: for a 200 × 16 label and a 24-pixel button the
    // dialog is 400 × 120, the button 240 wide at (80, 84) and the label at (100, 32).
    const auto line = [](int n) { return gGTex->GetTextLine("GI_Sys_Printer_PrintingDialog", n); };
    auto* dialog = new QDialog(form_, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                          Qt::MSWindowsFixedSizeDialogHint);
    dialog->setObjectName("printingDialog");
    dialog->setWindowTitle(plat::ToQString(line(0)));
    dialog->setModal(false);
    // The label shows the text as it stands: '&' is no accelerator here.
    auto* label = new QLabel(plat::ToQString(line(1)), dialog);
    label->setTextFormat(Qt::PlainText);
    label->adjustSize();
    auto* button = new QPushButton(plat::ToQString(line(2)), dialog);
    button->setDefault(true);
    const int labelW = label->width();
    const int labelH = label->height();
    const int buttonW = static_cast<int>(labelW * 1.2);
    const int buttonH = button->sizeHint().height();
    button->resize(buttonW, buttonH);
    const int clientW = 2 * labelW;
    const int clientH = 3 * (labelH + buttonH);
    dialog->setFixedSize(clientW, clientH);
    label->move((clientW - labelW) / 2, 2 * labelH);
    button->move((clientW - buttonW) / 2, static_cast<int>(clientH - 1.5 * buttonH));
    // Cancel only raises the flag; the job stops at its next check in StepNode or PrintSheet, not
    // at once.
    QObject::connect(button, &QPushButton::clicked, [this] { cancel_ = true; });
    // Esc is the Cancel button's too, and never closes the dialog under the job.
    QObject::connect(dialog, &QDialog::rejected, [this, dialog] {
        cancel_ = true;
        // Once End has cleared dialog_ the dialog is not shown again.
        if (dialog_ == dialog) dialog->show();
    });
    if (form_) {
        const QRect f = form_->geometry();
        // Centred over the form when there is one; otherwise left where Qt puts it.
        dialog->move(f.center() - QPoint(clientW / 2, clientH / 2));
    }
    dialog->setEnabled(true);
    dialog->show();
    dialog_ = dialog;
}

void SheetPrintJob::End() {
    // Resetting walk_ clears active, so later Steps return at once and IsActive is false.
    walk_ = PrintWalk{};
    all_ = false;
    printer_ = nullptr;
    definition_.clear();
    if (form_) {
        form_->setEnabled(true);
        form_->activateWindow();
    }
    if (dialog_) {
        QDialog* dialog = dialog_;
        // dialog_ is cleared before hide, so the rejected handler never shows it again, and
        // deletion waits for the event loop instead of happening inside the call that ended the
        // job.
        dialog_ = nullptr;
        dialog->hide();
        dialog->deleteLater();
    }
    gEvMan->Post(evRedrawSheet);
}

void SheetPrintJob::Step() {
    if (!walk_.active || !printer_) return;
    plat::Printer& printer = *printer_;
    // The document is opened only at the first node outside a site pass and only when the printer
    // is not already printing; on failure the job ends before the user is told, so the form is
    // enabled behind the message.
    if (node_ == 0 && !walk_.sitePass && !printer.Printing() &&
        !printer.BeginDoc(gGTex->GetText(profile_.titleKey))) {
        End();
        plat::ShowMessageBox(GetMultiLineText(*gGTex, "GI_Sys_Printer_Failed"), profile_.BoxCaption(),
                             plat::MB_OK | plat::MB_ICONERROR);
        return;
    }
    // A node that prints nothing (no sheet, an empty bank, a sheet that does
    // not print) takes no tick of its own: the walk goes on to the next one
    // in the same step, for as long as a tick, so that Cancel is still heard.
    const uint32_t start = plat::SystemClock().TickCount();
    // StepNode returns the pages it printed; the loop goes on only while that is 0, the job is
    // still active, no site pass is pending and less than kStepBudgetMs has passed, so a run of
    // nodes without sheets costs one step.
    while (StepNode(printer) == 0 && walk_.active && !walk_.sitePass &&
           plat::SystemClock().TickCount() - start < kStepBudgetMs) {
    }
}

int32_t SheetPrintJob::StepNode(plat::Printer& printer) {
    // A node past the last gives nullopt and a node without a cell gives null; both become nullptr
    // here.
    const cmcCellObj* cell = tree_(node_).value_or(nullptr);
    // One sheet: the one taken when the job started, tree or no tree.
    std::string definition = definition_;
    // Without all the sheet taken at Start is always due, and the same call then ends the job.
    bool due = !all_;
    if (all_) {
        // Only a node that opens a sheet has one to print; the others' words
        // name no sheet.
        due = cell && cell->argument && cell->cellId == engine_.Vocabulary().CellIndex("CallSheet");
        if (due) definition = *cell->argument;
    }
    int32_t printed = 0;
    // Once cancelled, the sheets left print no page: none is built.
    if (due && !cancel_) {
        if (walk_.sitePass) {
            // All sites print within this one call; walk_.site tells each built sheet which site
            // it shows, since the factory receives walk_.
            for (int32_t site = 0; site < kSites; ++site) {
                if (GetSiteChannelCount(engine_.Host().Image(), site) == 0) continue;
                walk_.site = site;
                printed += PrintSheet(printer, kSiteSheet);
            }
            walk_.sitePass = false;
            walk_.site = 0;
        } else {
            printed += PrintSheet(printer, definition);
            // After the overview sheet, a pass over the sites is queued when the image has any
            // site channels; it runs in the next step for this same node.
            if (SheetDefinition::Split(definition).name == kSiteOverviewSheet &&
                GetTotalSiteChannels(engine_.Host().Image()) > 0)
                walk_.sitePass = true;
        }
    }
    // node_ stays put while a site pass is pending, so the next StepNode sees the overview node
    // again and prints its sites.
    if (walk_.sitePass) return printed;

    ++node_;
    // An optional that holds null still counts as a node, so a node without a cell does not end
    // the walk; only nullopt does.
    if (all_ && tree_(node_)) return printed;

    // Reached after the last node, or at once without all; EndDoc runs whether or not Cancel was
    // pressed.
    printer.EndDoc();
    End();
    return printed;
}

int32_t SheetPrintJob::PrintSheet(plat::Printer& printer, const std::string& definition) {
    // The sheet is built in a hidden child of the form, so nothing of it shows on screen, and both
    // are deleted at the end.
    auto* hidden = new QWidget(form_);
    hidden->hide();
    // The height starts as a negative pixel count from the configured points; the shrink below
    // works on its absolute value.
    int32_t h = -PointsToPixels(ReadNumber("GI_Sys_Printer_FontPoints"), printer.Resolution());
    std::unique_ptr<cuiSheet> sheet;
    const auto build = [&] {
        sheet = sheets_(hidden, definition, walk_);
        sheet->SetPrinter(&printer);
        sheet->SetFontHeight(h);
        sheet->Build();
    };
    build();
    // The frame is only measured here; the pages are split once from this first build, and later
    // shrinks keep the same column and row counts.
    const CellRect inner = DrawFrame(printer, *sheet, true);
    const Pages pages = Paginate(*sheet, inner);

    int32_t printed = 0;
    bool stop = false;
    // Fixed rows and columns are drawn on every page, so the runs start after them.
    int32_t firstRow = sheet->Grid()->FixedRows();
    // Where the next run of columns may start on the page printed last; none
    // before the sheet's first page.
    int32_t bandTop = -1;
    for (const int32_t rows : pages.rows) {
        int32_t firstCol = sheet->Grid()->FixedCols();
        for (const int32_t cols : pages.cols) {
            for (int attempt = 0; attempt < kFittingAttempts && !stop; ++attempt) {
                if (!sheet) build();
                if (!sheet->IsPrintable() || cancel_) {
                    stop = true;
                    break;
                }
                CellRect c = DrawPage(nullptr, *sheet, inner, firstCol, firstRow, cols, rows, true);
                // Clamping an empty run to one pixel keeps the ratios below finite.
                c.right = std::max(c.right, c.left + 1);
                c.bottom = std::max(c.bottom, c.top + 1);
                if (c.right <= inner.right && c.bottom <= inner.bottom) break;
                // For inner 4000 high and 3000 wide against a run 5000 high and 2000 wide, s is
                // min(0.8, 1.5) = 0.8 and a height of 83 becomes 66; the smaller height then holds
                // for all later runs of this sheet.
                const double s = std::min(static_cast<double>(inner.bottom - inner.top) / (c.bottom - c.top),
                                          static_cast<double>(inner.right - inner.left) / (c.right - c.left));
                // A height of 0 would be the platform's default size, no shrink at all.
                h = std::max(1, static_cast<int32_t>(std::abs(h) * s));
                // Dropping the sheet makes the next attempt, or the code after the loop, rebuild
                // it at the new height.
                sheet.reset();
            }
            // After the last failed attempt the sheet is rebuilt at the last height and printed
            // even if it still spills over.
            if (!stop && !sheet) build();
            // A sheet that will not print, or Cancel, ends the whole sheet: both loops stop and
            // the pages so far are returned.
            if (stop || !sheet->IsPrintable() || cancel_) {
                stop = true;
                break;
            }
            // A sheet whose rows fit one page prints its runs of columns one
            // under another while the page has room, a gap of a row between.
            const CellRect band = DrawPage(nullptr, *sheet, inner, firstCol, firstRow, cols, rows, true);
            CellRect at = inner;
            // Stacking needs a sheet whose rows fit one page, a band printed before and room below
            // it; otherwise a new page opens, with NewPage skipped for the job's very first page,
            // and gets its own frame.
            if (bandTop >= 0 && pages.rows.size() == 1 &&
                bandTop + (band.bottom - band.top) <= inner.bottom) {
                at.top = bandTop;
            } else {
                if (pagePrinted_) printer.NewPage();
                at = DrawFrame(printer, *sheet, false);
                ++printed;
            }
            DrawPage(&printer.Painter(), *sheet, at, firstCol, firstRow, cols, rows, false);
            // The next band may start below this one with a gap of the grid's last row height: a
            // band at 300 that is 900 high with a last row of 40 gives 1240.
            bandTop =
                at.top + (band.bottom - band.top) + sheet->Grid()->RowHeight(sheet->Grid()->RowCount() - 1);
            pagePrinted_ = true;
            firstCol += cols;
        }
        if (stop) break;
        firstRow += rows;
    }
    sheet.reset();
    delete hidden;
    return printed;
}

CellRect SheetPrintJob::DrawFrame(plat::Printer& printer, const cuiSheet& sheet, bool measureOnly) {
    // With measureOnly nothing is drawn but the same arithmetic runs, so the inner rectangle
    // matches the frame later drawn. For a 10-point frame font at 600 dpi h is 83 and b is int(8.3
    // + 1) = 9, so the top loses 83 + 9 + 45 = 137 pixels and the bottom the same.
    const CellRect& rect = rect_;
    QFont font = sheet.SheetPanel()->font();
    const int32_t h = PointsToPixels(ReadNumber("GI_Sys_Printer_FrameFont"), printer.Resolution());
    // setPixelSize needs a positive size, hence the floor of 1; the style flags are cleared so the
    // frame does not take the panel's.
    font.setPixelSize(std::max(1, h));
    font.setBold(false);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    const int32_t b = static_cast<int32_t>(0.1 * h + 1);
    CellRect out = rect;
    QPainter* painter = measureOnly ? nullptr : &printer.Painter();
    // Metrics on the printer device give widths in printer pixels, for right-aligning the revision
    // and maker text.
    const QFontMetrics fm(font, &printer.Device());
    const auto rightAligned = [&](const std::string& text) {
        // The text ends one pixel inside the right edge.
        return rect.right - 1 - fm.horizontalAdvance(plat::ToQString(text));
    };
    if (painter) {
        painter->save();
        painter->setFont(font);
        painter->setPen(Qt::black);
        // The title with the program's revision, keyed after the title.
        const std::string rev = gGTex->GetText(profile_.titleKey + "Rev");
        TextAt(*painter, rect.left, rect.top, sheet.GetTitle());
        TextAt(*painter, rightAligned(rev), rect.top, rev);
    }
    out.top += h + b;
    // The header rule is b thick, under the title line, and the body starts 5·b below it.
    if (painter) painter->fillRect(QRect(rect.left, out.top, rect.right - rect.left, b), Qt::black);
    out.top += 5 * b;

    if (painter) {
        const std::string maker = gGTex->GetText("GI_Sys_Maker");
        TextAt(*painter, rightAligned(maker), rect.bottom - h - 1, maker);
    }
    out.bottom -= h + b;
    if (painter) {
        // The footer rule sits just above the maker line; restore undoes the font and pen before
        // the sheet is drawn.
        painter->fillRect(QRect(rect.left, out.bottom - b, rect.right - rect.left, b), Qt::black);
        painter->restore();
    }
    out.bottom -= 5 * b;
    return out;
}

CellRect SheetPrintJob::DrawPage(QPainter* painter, cuiSheet& sheet, const CellRect& rect, int32_t firstCol,
                                 int32_t firstRow, int32_t colCount, int32_t rowCount, bool measureOnly) {
    // Fixed rows and columns are always taken; others only from first up to first plus count.
    // Cells go at running sums of the grid's current widths and heights, so the covered rectangle
    // follows the build's font; with no rows it is empty at rect's top left.
    const cuiGrid& grid = *sheet.Grid();
    const auto onPage = [](int32_t i, int32_t fixed, int32_t first, int32_t count) {
        return i < fixed || (i >= first && i < first + count);
    };
    CellRect covered{rect.left, rect.top, rect.left, rect.top};
    int32_t y = rect.top;
    for (int32_t r = 0; r < grid.RowCount(); ++r) {
        if (!onPage(r, grid.FixedRows(), firstRow, rowCount)) continue;
        int32_t x = rect.left;
        for (int32_t c = 0; c < grid.ColCount(); ++c) {
            if (!onPage(c, grid.FixedCols(), firstCol, colCount)) continue;
            if (!measureOnly && painter)
                sheet.DrawCell(*painter, c, r, QRect(x, y, grid.ColWidth(c), grid.RowHeight(r)));
            x += grid.ColWidth(c);
        }
        // Every row takes the same columns, so the last row's x is the right edge.
        covered.right = x;
        y += grid.RowHeight(r);
    }
    covered.bottom = y;
    return covered;
}

SheetPrintJob::Pages SheetPrintJob::Paginate(const cuiSheet& sheet, const CellRect& rect) {
    // Each page of columns starts after the fixed columns, whose width x0 is charged to every
    // page, and ends only before a column where a break is allowed.
    const cuiGrid& grid = *sheet.Grid();
    const int32_t width = rect.right - rect.left;
    const int32_t height = rect.bottom - rect.top;
    Pages pages;

    // A column continuing the one on its left is no place for a break.
    const auto isBreak = [&](int32_t c) {
        // A column where any fixed-row cell continues the one on its left cannot start a page.
        for (int32_t r = 0; r < grid.FixedRows(); ++r)
            if (sheet.GetCellId(c, r).cell->layout & kContinuesLeft) return false;
        return true;
    };
    int32_t x0 = 0;
    for (int32_t c = 0; c < grid.FixedCols(); ++c)
        x0 += grid.ColWidth(c);
    for (int32_t first = grid.FixedCols(); first < grid.ColCount();) {
        int32_t sum = x0;
        int32_t n = 0;
        int32_t taken = grid.ColCount() - first;
        // n is the widest page ending at a break so far; columns are added until the width is
        // passed with a break behind. With width 1000, 100 of fixed columns and four 300-wide
        // columns all allowing breaks, the sum passes 1000 at the fourth, so the page takes three
        // and the next one.
        for (int32_t k = 0; first + k < grid.ColCount(); ++k) {
            if (k > 0 && isBreak(first + k)) n = k;
            sum += grid.ColWidth(first + k);
            if (n > 0 && sum > width) {
                taken = n;
                break;
            }
        }
        // Without a usable break the rest of the columns form one page, which may be wider than
        // the area; max keeps at least one column, so the loop always advances.
        pages.cols.push_back(std::max(taken, 1));
        first += pages.cols.back();
    }

    int32_t y0 = 0;
    for (int32_t r = 0; r < grid.FixedRows(); ++r)
        y0 += grid.RowHeight(r);
    for (int32_t first = grid.FixedRows(); first < grid.RowCount();) {
        // Rows have no break rule: each page takes at least one row, then more while the fixed
        // rows and the rows taken stay within the height. With height 1000, 100 of fixed rows and
        // rows of 300, pages take three rows each.
        int32_t sum = y0 + grid.RowHeight(first);
        int32_t n = 1;
        while (first + n < grid.RowCount() && sum + grid.RowHeight(first + n) <= height) {
            sum += grid.RowHeight(first + n);
            ++n;
        }
        pages.rows.push_back(n);
        first += n;
    }
    return pages;
}
