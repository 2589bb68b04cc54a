/*
 * Runs a window-modal dialog for one site's repeater settings. It holds a header bar with the
 * site's name and area flag, a sheet from the variant's factory or iuiSh_Mch, OK and Cancel
 * buttons, optional Load and Save buttons, and a status line. The host image is snapshotted when
 * the window opens. Cancel, Esc or the close button may write the snapshot back through
 * ConfirmWriteBack, while OK keeps the edits. A close runs through CloseKeeping or the form's
 * close event, then MayClose, then OnClosed, which schedules deleteLater; the destructor
 * re-enables the owner and redraws. Global events reach OnEvent through a listener held for the
 * window's life.
 */
#include "ui/iuiRptSetWin.h"

#include "cells/CellEngine.h"
#include "cells/RadioFont.h"
#include "cells/TextCell.h"
#include "cells/WindowCommands.h"
#include "cells/cmcCellCapsule.h"
#include "cells/cmcCellObj.h"
#include "foundation/FontDesc.h"
#include "foundation/Globals.h"
#include "foundation/Placement.h"
#include "foundation/ProgramProfile.h"
#include "foundation/cmcEvMan.h"
#include "foundation/cmcGTex.h"
#include "foundation/indEnviron.h"
#include "image/BankSite.h"
#include "image/RecordLayout.h"
#include "platform/MessageBox.h"
#include "platform/QtText.h"
#include "platform/Screen.h"
#include "ui/FormPlacement.h"
#include "ui/QtCellCanvas.h"
#include "ui/QtConvert.h"
#include "ui/cuiGrid.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <string_view>

namespace {

constexpr int kGap = 5;
constexpr int kHeaderHeight = 24;
constexpr int kSiteLabelWidth = 70;
constexpr int kNameBoxWidth = 180;
constexpr int kAreaLabelWidth = 180;
constexpr ColorValue kHeaderColor = 0x808000;
constexpr ColorValue kWhite = 0xFFFFFF;
constexpr int32_t kSiteNames = 95542;
constexpr int32_t kSiteNameLength = 12;
constexpr uint8_t kAreaBit = 0x80;

} // namespace

// The form asks its window before it closes, and so does Esc, which would
// otherwise hide it without a close event.
class iuiRptSetWin::GuardedForm : public QDialog {
public:
    GuardedForm(std::function<bool()> mayClose, std::function<void()> closed)
        : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
          mayClose_(std::move(mayClose)), closed_(std::move(closed)) {}

protected:
    void closeEvent(QCloseEvent* event) override {
        // A refused close, such as the user refusing the restore prompt, ignores the event and
        // leaves the form open; closed_ runs only on accepted closes.
        if (!mayClose_()) {
            event->ignore();
            return;
        }
        event->accept();
        closed_();
    }
    void reject() override { close(); }

private:
    std::function<bool()> mayClose_;
    std::function<void()> closed_;
};

// The site's name in the radio's own characters, white on the bar.
class iuiRptSetWin::NameBox : public QWidget {
public:
    NameBox(QWidget* parent, const iuiRptSetWin& window, const CellEngine& engine)
        : QWidget(parent), window_(window), engine_(engine) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QtCellCanvas canvas(painter, palette(), font());
        canvas.SetBrushColor(kWhite);
        canvas.SetFontColor(kWhite);
        canvas.SetPenColor(kWhite);
        const CellRect rect{1, 1, width() - 2, height() - 2};
        cmcCellObj cell(engine_.Vocabulary());
        cmcCellCapsule request;
        request.cell = &cell;
        request.canvas = &canvas;
        request.cellRect = &rect;
        request.host = &window_.host_;
        const int32_t site = window_.Site();
        const cmcEeprom& image = window_.host_.Image();
        // Each site owns kSiteNameLength bytes from kSiteNames on, so site 2 reads from kSiteNames
        // + 24.
        const int32_t at = kSiteNames + kSiteNameLength * site;
        // An invalid site, or a name range outside the image, leaves the box without text.
        if (!IsValidSite(site) || !image.IsValidRange(at, kSiteNameLength)) return;
        std::string_view name(reinterpret_cast<const char*>(image.Data() + at), kSiteNameLength);
        // The name ends at the first NUL; without one, all kSiteNameLength bytes are drawn.
        name = name.substr(0, name.find('\0'));
        PaintTextCell(engine_, request, name, kSiteNameLength, kSiteNameLength, 1, false);
    }

private:
    const iuiRptSetWin& window_;
    const CellEngine& engine_;
};

iuiRptSetWin::iuiRptSetWin(const CellEngine& engine, QWidget* owner, const std::string& caption,
                           cmcGTex& texts, const std::string& name, const cuiSheet::ImageList* images,
                           const cmcCellCapsule& opening, FileCommands files)
    : iuiRptSetWin(engine, owner, caption, texts, name, images, opening, std::move(files), Variant{}) {}

iuiRptSetWin::iuiRptSetWin(const CellEngine& engine, QWidget* owner, const std::string& caption,
                           cmcGTex& texts, const std::string& name, const cuiSheet::ImageList* images,
                           const cmcCellCapsule& opening, FileCommands files, Variant variant)
    : variant_(std::move(variant)), owner_(owner), name_(name), texts_(texts), files_(std::move(files)),
      host_(engine.Host()) {
    // Focus is recorded while the owner still has it, before the dialog shows and disables the
    // owner, so OnClosed can restore it.
    if (owner_) focusReturn_.Keep(owner_->window());
    // A window of its own rather than the owner's child: the owner is
    // disabled while it shows, and a child would be disabled with it. It is
    // still the owner's modal dialog for the window manager, which keeps it
    // above the owner: a click on the owner does not bury it.
    form_ = new GuardedForm([this] { return MayClose(); }, [this] { OnClosed(); });
    form_->setWindowModality(Qt::WindowModal);
    if (owner_ && owner_->window()->windowHandle()) {
        // winId forces a native window, so windowHandle is non-null for setTransientParent.
        form_->winId();
        form_->windowHandle()->setTransientParent(owner_->window()->windowHandle());
    }
    form_->setWindowTitle(plat::ToQString(caption));
    form_->setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(form_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    QFrame* inner = nullptr;
    QFrame* outer = MakeBevelledPanel(form_, inner);
    sheetPanel_ = outer;
    layout->addWidget(outer, 1);

    auto* innerLayout = new QVBoxLayout(inner);
    innerLayout->setContentsMargins(0, 0, 0, 0);
    innerLayout->setSpacing(0);
    BuildHeader(engine, inner, texts);
    auto* sheetHost = new QWidget(inner);
    innerLayout->addWidget(sheetHost, 1);

    auto* buttons = new QWidget(form_);
    buttonPanel_ = buttons;
    layout->addWidget(buttons);
    BuildButtons(buttons, texts);

    if (variant_.makeSheet)
        sheet_ = variant_.makeSheet(engine, sheetHost, opening, texts, name, images);
    else
        sheet_ = std::make_unique<iuiSh_Mch>(engine, sheetHost, &opening, 0, 0, texts, name, images);
    sheet_->SetParams("R 9");
    // Placement is restored before Build but saved after it, when the grid exists for
    // StoreFormPlacement. Whether a stored placement was found decides what PlaceFirstTime does
    // after showing.
    const bool placed = RestorePlacement();
    sheet_->Build();
    SavePlacement(true);
    gEvMan->Send(evRefreshCaption);
    RefreshHeader();

    // The form is shown before placing, so the form and grid have real widths for the size sum.
    form_->show();
    PlaceFirstTime(placed);

    // The owner is disabled only once the dialog shows; OnClosed and the destructor both enable it
    // again.
    if (owner_) owner_->setEnabled(false);
    form_->activateWindow();
    if (sheet_->Grid()) sheet_->Grid()->setFocus();
    gEvMan->Send(evRefreshMenusAndToolBar);

    // The snapshot is taken after Build and the first placement, so it is the image as the window
    // opened. ConfirmWriteBack compares against it and restores it.
    snapshot_ = host_.Image();
    gEvMan->AddListener(&iuiRptSetWin::OnEventThunk, this);
    // The owner going takes the window with it.
    if (owner_) connect(owner_, &QObject::destroyed, this, [this] { CloseKeeping(); });
}

iuiRptSetWin::~iuiRptSetWin() {
    // The sheet goes before the form, since its widgets live inside the form's sheet host.
    sheet_.reset();
    // The form's address is sent so that listeners holding it can drop it before it is deleted.
    gEvMan->Send(evObjectDestroyed, 0, reinterpret_cast<intptr_t>(form_.data()));
    delete form_.data();
    gEvMan->RemoveListener(&iuiRptSetWin::OnEventThunk, this);
    if (owner_) {
        owner_->setEnabled(true);
        owner_->activateWindow();
    }
    gEvMan->Send(evRedrawSheet);
    host_.Window().ScheduleWarningCheck();
}

void iuiRptSetWin::BuildHeader(const CellEngine& engine, QWidget* panel, cmcGTex& texts) {
    auto* bar = new QWidget(panel);
    header_ = bar;
    bar->setObjectName(QStringLiteral("RptSetWinHeader"));
    bar->setAutoFillBackground(true);
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Window, ToQColor(kHeaderColor, palette));
    FontDesc spec;
    ParseFontDesc(texts.GetTextLine("GI_AppInd_chSheet_Usable_Font", 0), spec);
    palette.setColor(QPalette::WindowText, ToQColor(spec.color, palette));
    bar->setPalette(palette);
    bar->setFont(ToQFont(spec, bar->font()));
    // Room for the site's name at whole pixels a dot, as the sheets draw
    // radio texts (the painter keeps a pixel and a rule around the glyphs).
    const GlyphFormat glyph = CurrentGlyphFormat(host_.Image(), engine.Numbers().mobileGlyphStrips);
    // Example: glyphs of 5 by 7 dots at 2 pixels a dot give a name of 12 × (2×5+1) + 6 = 138 by
    // 2×7 + 6 = 20 pixels. The bar is then max(24, 22) = 24 high and the box at least 180 wide.
    const int dot = cuiSheet::GlyphDotPixels(QFontMetrics(bar->font()).height(), 1, glyph.height);
    const QSize name(kSiteNameLength * (dot * glyph.width + 1) + 6, dot * glyph.height + 6);
    bar->setFixedHeight(std::max(kHeaderHeight, name.height() + 2));
    // The panel already carries the QVBoxLayout made by the constructor, so the bar sits above the
    // sheet host added after it.
    static_cast<QVBoxLayout*>(panel->layout())->addWidget(bar);

    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(kGap, 0, kGap, 0);
    row->setSpacing(kGap);
    auto* site = new QLabel(plat::ToQString(texts.GetTextLine("GI_AppInd_ChTextSheet", 0)), bar);
    site->setFixedWidth(kSiteLabelWidth);
    row->addWidget(site);
    nameBox_ = new NameBox(bar, *this, engine);
    nameBox_->setMinimumSize(std::max(kNameBoxWidth, name.width()), name.height());
    row->addWidget(nameBox_, 1);
    areaLabel_ = new QLabel(bar);
    areaLabel_->setFixedWidth(kAreaLabelWidth);
    row->addWidget(areaLabel_);
}

void iuiRptSetWin::BuildButtons(QWidget* panel, cmcGTex& texts) {
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(kGap, kGap, kGap, kGap);
    row->setSpacing(kGap);
    ok_ = new QPushButton(plat::ToQString(texts.GetTextLine("GI_AppInd_Button_OkCancel", 0)), panel);
    cancel_ = new QPushButton(plat::ToQString(texts.GetTextLine("GI_AppInd_Button_OkCancel", 1)), panel);
    // No button becomes the dialog's default, so Enter does not press OK or Cancel from elsewhere
    // in the form.
    ok_->setAutoDefault(false);
    cancel_->setAutoDefault(false);
    // OK keeps the edits without a prompt; Cancel may ask first and then restore the snapshot.
    connect(ok_, &QPushButton::clicked, this, [this] { CloseKeeping(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { OnCancel(); });
    if (variant_.fileButtons) {
        load_ = new QPushButton(plat::ToQString(texts.GetTextLine("GI_AppInd_Button_LoadSave", 0)), panel);
        save_ = new QPushButton(plat::ToQString(texts.GetTextLine("GI_AppInd_Button_LoadSave", 1)), panel);
        load_->setAutoDefault(false);
        save_->setAutoDefault(false);
        row->addWidget(load_);
        row->addWidget(save_);
        // Both go through RunFileCommand, which hands the command the current site.
        connect(load_, &QPushButton::clicked, this, [this] { RunFileCommand(files_.load); });
        connect(save_, &QPushButton::clicked, this, [this] { RunFileCommand(files_.save); });
    }
    status_ = new QLabel(panel);
    status_->setObjectName(QStringLiteral("RptSetWinStatus"));
    status_->setTextFormat(Qt::PlainText);
    status_->setWordWrap(true);
    // An ignored horizontal policy lets long status text wrap instead of widening the form.
    status_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(status_, 1);
    row->addWidget(ok_);
    row->addWidget(cancel_);
    QWidget::setTabOrder(ok_, cancel_);
    if (load_) {
        QWidget::setTabOrder(cancel_, load_);
        QWidget::setTabOrder(load_, save_);
    }
}

bool iuiRptSetWin::RestorePlacement() {
    const indEditFormPos* at = gEnviron->FindEditFormPos(name_);
    if (!at) return false;
    form_->setGeometry(at->Left, at->Top, at->Width, at->Height);
    // A stored state of 2 reopens the form maximized.
    if (at->WindowState == 2) form_->setWindowState(Qt::WindowMaximized);
    return true;
}

void iuiRptSetWin::SavePlacement(bool initial) {
    StoreFormPlacement(name_, *form_, sheet_ ? sheet_->Grid() : nullptr, initial ? 1 : 0);
}

void iuiRptSetWin::PlaceFirstTime(bool placed) {
    if (!placed) {
        // Without a stored placement, the form is sized to the sheet's full width plus frame and
        // scroll bar, and to half the screen height plus the button row.
        sheet_->Grid()->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        sheet_->Grid()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        const int screenHeight = plat::Screen().PrimaryScreen().height;
        const int chrome = form_->width() - sheet_->Grid()->width();
        form_->resize(sheet_->GetFullWidth() + chrome +
                          sheet_->Grid()->verticalScrollBar()->sizeHint().width(),
                      screenHeight / 2 + buttonPanel_->sizeHint().height());
    }
    // The minimum size is set whether or not a placement was restored, scaled from the Cancel
    // button and the button row.
    form_->setMinimumSize(4 * cancel_->sizeHint().width() + 7 * kGap - 1,
                          8 * buttonPanel_->sizeHint().height());
    if (placed) return;

    plat::Rect place = RectOf(form_->geometry());
    if (owner_) CenterOnForm(place, RectOf(owner_->geometry()));
    ClampToWorkArea(place);
    if (owner_) {
        const QRect owner = owner_->geometry();
        const plat::Rect work = plat::Screen().WorkArea();
        // QRect::bottom() is one pixel above the rectangle's end, hence the +1. When the form
        // starts above the owner's bottom edge and there is room above the owner, the form moves
        // there: an owner top of 400, a work top of 0 and a form height of 300 give a top of 100.
        if (place.top < owner.bottom() + 1 && owner.top() - work.top >= place.height) {
            place.top = owner.top() - place.height;
            ClampToWorkArea(place);
        }
    }
    form_->move(place.left, place.top);
}

void iuiRptSetWin::RefreshHeader() {
    const cmcEeprom& image = host_.Image();
    const int32_t at = layout::kGroupRecords.Row(Site());
    const bool area = image.IsValidAddress(at) && (image.GetByte(at) & kAreaBit);
    if (areaLabel_)
        areaLabel_->setText(plat::ToQString(texts_.GetTextLine("GI_AreaSetBit_Bar", area ? 1 : 0)));
    if (nameBox_) nameBox_->update();
}

int iuiRptSetWin::ConfirmWriteBack() {
    cmcEeprom& image = host_.Image();
    // Returns 1 (go on) when nothing changed or after restoring, and 0 when the user refuses the
    // prompt.
    if (image.IsEqual(snapshot_)) return 1;
    // Without asksBeforeRestoring the snapshot is restored silently.
    if (variant_.asksBeforeRestoring) {
        const int answer = plat::ShowMessageBox(GetMultiLineText(texts_, "GI_Mess_Confirm_Repeater"),
                                                host_.Program().BoxCaption(texts_),
                                                plat::MB_OKCANCEL | plat::MB_ICONWARNING);
        if (answer != plat::IDOK) return 0;
    }
    image.Assign(snapshot_);
    // The site's bank takes its old name back in the tree as well.
    gEvMan->Post(evBankNodeTextFromImage, 0, Site());
    return 1;
}

bool iuiRptSetWin::MayClose() {
    // After OK, or once CloseKeeping has started, no prompt is shown and the edits stay.
    return keeping_ || ConfirmWriteBack() == 1;
}

void iuiRptSetWin::CloseKeeping() {
    if (closed_) return;
    // Set before close, so the close event's MayClose keeps the edits.
    keeping_ = true;
    if (form_) form_->close();
    // A form that never showed gets no close event.
    if (!closed_) OnClosed();
}

void iuiRptSetWin::OnCancel() {
    // A refused prompt leaves the window open with its edits.
    if (ConfirmWriteBack() != 1) return;
    CloseKeeping();
}

void iuiRptSetWin::OnClosed() {
    // Both the close event and CloseKeeping can arrive here; closed_ makes the second call do
    // nothing.
    if (closed_) return;
    closed_ = true;
    SavePlacement(false);
    if (owner_) {
        owner_->setEnabled(true);
        // The keyboard goes back to the cell the window was opened from.
        focusReturn_.Restore(owner_->window());
    }
    gEvMan->Send(evRefreshMenusAndToolBar);
    // Deletion is deferred so that the close event and any lambda of this still on the stack
    // finish first.
    deleteLater();
}

void iuiRptSetWin::RunFileCommand(const std::function<int(int32_t)>& command) {
    if (!command || !sheet_) return;
    // An edit in progress reaches the image before a save writes it or a load replaces it.
    sheet_->CommitEditor();
    // The flag is raised only while the command runs, so an evEndEditing sent during it does not
    // close the window.
    inFileCommand_ = true;
    command(Site());
    inFileCommand_ = false;
    // A load may change the site's name and area flag, so the header and the sheet are both
    // refreshed.
    RefreshHeader();
    RedrawSheet();
}

void iuiRptSetWin::RedrawSheet() {
    if (sheet_) sheet_->RedrawCells();
}

void iuiRptSetWin::InvalidateCells(const cmcCellObj& pattern, uint32_t flags) {
    if (sheet_) sheet_->InvalidateMatching(pattern, flags);
}

void iuiRptSetWin::OnEventThunk(void* user, const cmcEvent& ev) {
    static_cast<iuiRptSetWin*>(user)->OnEvent(ev);
}

void iuiRptSetWin::OnEvent(const cmcEvent& ev) {
    switch (ev.type) {
    case evObjectDestroyed:
        // Only the owner's own destroy message closes the window, and the edits are kept.
        if (owner_ && ev.p2 == reinterpret_cast<intptr_t>(owner_.data())) CloseKeeping();
        break;
    case evEndEditing:
        // Load's dialog ends editing as Open does; the window stays for it.
        if (!inFileCommand_) CloseKeeping();
        break;
    case evRedrawSheet:
        // Only the header refreshes here; the sheet redraws on variant_.redrawEvent.
        RefreshHeader();
        break;
    case evStatusText:
        if (status_) status_->setText(plat::ToQString(ev.Text()));
        break;
    default:
        if (ev.type == variant_.redrawEvent) RedrawSheet();
        break;
    }
}
