/*
 * Implements the pop-up text editor. It is a raised frame holding an edit box with the escaped
 * text, a painted preview of the bytes, a scrolled palette sheet, and OK and Cancel buttons. Each
 * change to the edit box is unescaped into bytes_, repaints the preview and, when a bank name is
 * edited, pushes the live label to the tree. Palette cells reach CellCallback, which puts their
 * byte in the edit box as escaped text. Store answers the opener's cell, except when the field's
 * own text was opened and left unchanged. The destructor has the tree take the stored bank name
 * again.
 */
#include "ui/cuiFText.h"

#include "cells/CellEngine.h"
#include "cells/TextCell.h"
#include "cells/TextConv.h"
#include "cells/TextEscape.h"
#include "cells/cmcCellObj.h"
#include "foundation/Globals.h"
#include "foundation/cmcEvMan.h"
#include "foundation/cmcGTex.h"
#include "image/ImageLayout.h"
#include "platform/HexCodec.h"
#include "platform/QtText.h"
#include "ui/QtCellCanvas.h"
#include "ui/QtConvert.h"
#include "ui/cuiGrid.h"
#include "ui/cuiSheet.h"

#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValidator>
#include <QWidget>

#include <string_view>

namespace {

// Margin, in pixels, around the edit, preview, palette and button panels.
constexpr int kBorder = 5;
constexpr int kBevel = 2;
constexpr int kButtonGap = 8;
// The preview shows the bytes in at most two lines of twelve characters.
constexpr int kPreviewPerLine = 12;
constexpr int kPreviewLines = 2;
// Of the palette's rows, this share is in view at once.
constexpr int kPaletteShownRows = 5;
constexpr int kPaletteRows = 15;
constexpr int32_t kKeyBackspace = 8;
constexpr int32_t kKeySpace = 32;
constexpr int32_t kKeyEsc = 27;

QFrame* Panel(QWidget* parent, int border) {
    auto* panel = new QFrame(parent);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(border, border, border, border);
    layout->setSpacing(0);
    return panel;
}

// How many bytes an escaped text stands for, an escape still being typed at
// its end ("%" or "%4") counted as the one byte it is becoming.
size_t TypedBytes(const std::string& text) {
    // Traces: "ab%4" ends in a pending escape, so cut is 2 and the result is the size of "ab"
    // unescaped, plus 1. "%" alone gives cut 0 and a result of 1.
    size_t cut = text.size();
    // A final '%' that directly follows another '%' is not treated as an escape being typed.
    if (cut >= 1 && text[cut - 1] == '%' && (cut < 2 || text[cut - 2] != '%'))
        cut -= 1;
    else if (cut >= 2 && text[cut - 2] == '%' &&
             plat::HexDigitValue(static_cast<unsigned char>(text[cut - 1])) >= 0)
        cut -= 2;
    return UnescapeText(std::string_view(text).substr(0, cut)).size() + (cut < text.size() ? 1 : 0);
}

// The edit box takes no character past the field's width: what the radio
// cannot hold is refused as it is typed, never cut off later.
class FieldWidthValidator : public QValidator {
public:
    FieldWidthValidator(size_t width, QObject* parent) : QValidator(parent), width_(width) {}
    State validate(QString& input, int&) const override {
        // Invalid makes QLineEdit refuse the keystroke or paste, so the text never holds more
        // bytes than the field.
        return TypedBytes(plat::FromQString(input)) <= width_ ? Acceptable : Invalid;
    }

private:
    size_t width_;
};

// The cell's own font comes first, then its parent's; with neither, the edit box keeps its default
// font.
const FontDesc* CellFontOf(const cmcCellObj* cell) {
    if (!cell) return nullptr;
    if (cell->font) return cell->font.get();
    return cell->parent && cell->parent->font ? cell->parent->font.get() : nullptr;
}

} // namespace

cuiFText::cuiFText(const CellEngine& engine, const cmcCellCapsule& request, cmcGTex& texts,
                   const std::string& bytes, bool selectAll, int32_t fieldWidth)
    : PopupEditor(engine, request), texts_(texts), fieldWidth_(fieldWidth), openedOnField_(selectAll) {
    auto* formLayout = new QVBoxLayout(form_);
    formLayout->setContentsMargins(0, 0, 0, 0);
    auto* outer = Panel(form_, 0);
    outer->setFrameStyle(QFrame::Panel | QFrame::Raised);
    outer->setLineWidth(kBevel);
    outer->layout()->setContentsMargins(kBevel, kBevel, kBevel, kBevel);
    formLayout->addWidget(outer);

    editPanel_ = Panel(outer, kBorder);
    edit_ = new QLineEdit(editPanel_);
    edit_->setMaxLength(kMaxChars);
    // A field width of zero or less installs no validator, and then only kMaxChars limits the
    // text.
    if (fieldWidth_ > 0)
        edit_->setValidator(new FieldWidthValidator(static_cast<size_t>(fieldWidth_), edit_));
    if (const FontDesc* font = CellFontOf(request.cell)) edit_->setFont(ToQFont(*font, edit_->font()));
    editPanel_->layout()->addWidget(edit_);
    const int fontHeight = QFontMetrics(edit_->font()).height();
    // A 16-pixel font gives a 24-pixel edit box, a 34-pixel edit panel and, below, a 70-pixel
    // preview panel.
    const int editHeight = fontHeight * 3 / 2 + 2 * kBorder;
    edit_->setFixedHeight(fontHeight * 3 / 2);
    editPanel_->setFixedHeight(editHeight);
    outer->layout()->addWidget(editPanel_);

    previewPanel_ = Panel(outer, kBorder);
    preview_ = new QWidget(previewPanel_);
    preview_->installEventFilter(this);
    previewPanel_->layout()->addWidget(preview_);
    previewPanel_->setFixedHeight(2 * editHeight + 2);
    outer->layout()->addWidget(previewPanel_);

    palettePanel_ = Panel(outer, kBorder);
    // Stretch 1 hands any extra height to the palette panel.
    static_cast<QVBoxLayout*>(outer->layout())->addWidget(palettePanel_, 1);

    auto* buttons = new QFrame(outer);
    auto* buttonLayout = new QHBoxLayout(buttons);
    buttonLayout->setContentsMargins(kBorder, kBorder, kBorder, kBorder);
    buttonLayout->setSpacing(kButtonGap);
    buttonLayout->addStretch(1);
    ok_ = new QPushButton(plat::ToQString(texts_.GetTextLine("GI_AppInd_Button_OkCancel", 0)), buttons);
    cancel_ = new QPushButton(plat::ToQString(texts_.GetTextLine("GI_AppInd_Button_OkCancel", 1)), buttons);
    ok_->setDefault(true);
    // Neither button takes focus, so keys stay in the edit box, where the event filter handles
    // Enter and Esc.
    ok_->setFocusPolicy(Qt::NoFocus);
    cancel_->setFocusPolicy(Qt::NoFocus);
    buttonLayout->addWidget(ok_);
    buttonLayout->addWidget(cancel_);
    outer->layout()->addWidget(buttons);

    bytes_ = bytes;
    edit_->setText(plat::ToQString(EscapeText(bytes_)));
    // untouched_ is read back from the edit box and not from the escaped bytes, because setText
    // cuts the text at kMaxChars. bytes_ is then recomputed so it matches what is shown.
    untouched_ = plat::FromQString(edit_->text());
    bytes_ = UnescapeText(untouched_);
    if (selectAll)
        edit_->selectAll();
    else
        edit_->setCursorPosition(static_cast<int>(edit_->text().size()));
    // A bank's name: the tree's label of the bank follows it as it is typed,
    // and takes the stored name again when the editor goes.
    const cmcCellObj* opener = request.cell;
    // Only a cell of the bank category with an index in 0 to kBanks - 1 makes this a bank-name
    // edit.
    if (opener && opener->category == engine.Numbers().categories.bankOp && opener->index >= 0 &&
        opener->index < layout::kBanks)
        namedBank_ = opener->index;
    QObject::connect(edit_, &QLineEdit::textChanged, this, [this](const QString& text) {
        bytes_ = UnescapeText(plat::FromQString(text));
        if (preview_) preview_->update();
        ShowBankLabel();
    });
    // Opened by a typed letter, the name holds it already.
    ShowBankLabel();
    edit_->installEventFilter(this);

    palette_ = std::make_unique<cuiSheet>(request_.Engine(), palettePanel_, &request_.Request(), 0, 0, texts_,
                                          "GI_Sheet_Sel_Text", request_.Images());
    palette_->SetOwnerCallback(
        [this](cmcCellCapsule& cellRequest, int32_t edit) { return CellCallback(cellRequest, edit); });
    palette_->Build();
    palette_->Grid()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    palette_->Grid()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    const QSize full = FullSheetPanelSize(*palette_, true);
    // Five of fifteen rows: a full palette 450 pixels high is shown 150 pixels high and scrolls.
    palette_->SheetPanel()->setFixedSize(full.width(), full.height() * kPaletteShownRows / kPaletteRows);

    QObject::connect(ok_, &QPushButton::clicked, this, [this] { Commit(); });
    QObject::connect(cancel_, &QPushButton::clicked, this, [this] { Cancel(); });
    Show(request, edit_);
}

cuiFText::~cuiFText() {
    // Stopping before the palette is destroyed keeps callbacks from reaching a sheet that is half
    // gone.
    StopListening();
    palette_.reset();
    // Sent however the editor ends, whether by OK, Cancel or losing focus.
    if (namedBank_ >= 0 && gEvMan) gEvMan->Send(evBankNodeTextFromImage, 0, namedBank_);
}

bool cuiFText::eventFilter(QObject* watched, QEvent* event) {
    // Returning true keeps the preview's own paint from running, so this drawing is all it shows.
    if (watched == preview_ && event->type() == QEvent::Paint) {
        PaintPreview();
        return true;
    } else if (watched == edit_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Both the main Return key and the keypad Enter commit. Consuming the key keeps it from
        // the line edit.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            Commit();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            Cancel();
            return true;
        }
    }
    return PopupEditor::eventFilter(watched, event);
}

void cuiFText::PaintPreview() {
    QPainter painter(preview_);
    const int w = preview_->width();
    const int h = preview_->height();
    painter.fillRect(preview_->rect(), Qt::white);
    painter.setPen(Qt::black);
    painter.drawRect(0, 0, w - 1, h - 1);
    QtCellCanvas canvas(painter, preview_->palette(), preview_->font());
    canvas.SetFontColor(0x000000);
    canvas.SetBrushColor(0x000000);
    // Inset inside the one-pixel border drawn above.
    const CellRect rect{1, 2, w - 2, h - 2};
    cmcCellCapsule paint;
    paint.host = &request_.Engine().Host();
    paint.canvas = &canvas;
    paint.cellRect = &rect;
    PaintTextCell(request_.Engine(), paint, bytes_, fieldWidth_, kPreviewPerLine, kPreviewLines, false);
}

int32_t cuiFText::CellCallback(cmcCellCapsule& request, int32_t edit) {
    const CellEngine& engine = request_.Engine();
    const cmcCellObj* cell = request.cell;
    // In the palette, a "Flex0" cell's index is the byte it stands for.
    if (cell && cell->cellId == engine.Vocabulary().CellIndex("Flex0")) {
        const int32_t c = cell->index;
        const int32_t key = request.key;
        // Space or a mouse choice inserts the cell's own byte. Only the mouse moves focus back,
        // because a keyboard user may go on picking in the palette.
        if (key == kKeySpace || key == cmcCellCapsule::kKeyMouseChoice) {
            InsertChar(static_cast<uint8_t>(c));
            if (key == cmcCellCapsule::kKeyMouseChoice && edit_) edit_->setFocus();
        } else if (key == cmcCellCapsule::kKeyEnter) {
            Commit();
        } else if (key == kKeyBackspace || key == kKeyEsc) {
            if (edit_) edit_->setFocus();
        } else if (key > 0 && key <= 255 && IsTextChar(key)) {
            InsertChar(static_cast<uint8_t>(key));
            if (edit_) edit_->setFocus();
        }
        // The key is cleared and the cell painted here as its one byte, and returning 0 keeps the
        // engine from handling the cell again.
        request.key = 0;
        request.displayText.clear();
        request.host = &engine.Host();
        PaintTextCell(engine, request, std::string(1, static_cast<char>(c)), 1, kPreviewPerLine, 1, false);
        return 0;
    }
    const cmcCellObj* opener = request_.Request().cell;
    // A palette cell with the opener's cell id is left alone.
    if (cell && opener && cell->cellId == opener->cellId) return 0;
    return engine.Execute(request, edit);
}

void cuiFText::ShowBankLabel() {
    // Runs on every text change, so the tree label tracks each keystroke.
    if (namedBank_ >= 0 && gEvMan)
        gEvMan->SendText(evSetBankNodeText, 0, namedBank_, FormatBankLabel(namedBank_, bytes_));
}

void cuiFText::InsertChar(uint8_t c) {
    if (!edit_) return;
    // Escaping keeps a control byte typeable in the edit box as text.
    const QString text = plat::ToQString(EscapeText(std::string(1, static_cast<char>(c))));
    // insert() takes the place of the selection and leaves the caret after the text.
    edit_->insert(text);
}

// Opened on the field's own text and left as it was, the text stores
// nothing: the text form ends at a byte 0 to 15, and storing it back would
// lose that byte and every byte after it.
void cuiFText::Store() {
    // Once the edit box is gone, untouched_ stands in for its text, which with openedOnField_ set
    // stores nothing.
    const std::string text = edit_ ? plat::FromQString(edit_->text()) : untouched_;
    if (!(openedOnField_ && text == untouched_)) request_.Answer(text);
}
