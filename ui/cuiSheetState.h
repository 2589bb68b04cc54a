#pragma once
// What a sheet holds, seen only by the sheet's own files.
#include "ui/SheetCursor.h"
#include "ui/SheetEditor.h"
#include "ui/SheetMarks.h"
#include "ui/SheetMouse.h"
#include "ui/cuiMenu.h"
#include "ui/cuiSheet.h"

#include <QFontMetrics>
#include <QPoint>
#include <QPointer>

#include <array>
#include <memory>
#include <optional>

struct cuiSheet::State : SheetMarks::Slots {
    State(cuiSheet& sheet, const CellEngine& engine, QWidget* parent, const cmcCellCapsule* opening,
          int32_t initialCellId, int32_t initialIndex, cmcGTex& texts, const std::string& name,
          const ImageList* images);

    // The slot at (col, row); outside the grid "Illegal Cell selection" is fatal.
    clsSheetCellId& Slot(int32_t col, int32_t row);
    const clsSheetCellId& Slot(int32_t col, int32_t row) const;
    bool InGrid(int32_t col, int32_t row) const { return cursor_.InGrid(col, row); }
    bool IsSelectable(int32_t col, int32_t row) const { return cursor_.IsSelectable(col, row); }
    bool IsEmptyCell(const cmcCellObj& cell) const;
    int32_t CallOwner(cmcCellCapsule& request, int32_t edit) { return owner_ ? owner_(request, edit) : 0; }
    // The program's cells have a help command.
    bool HasHelp() const;
    QFont CellFont(const cmcCellObj& cell) const;
    // Fonts are measured on the printer when the sheet is printed.
    QFontMetrics Metrics(const QFont& font) const;
    // A request that draws the cell on the canvas within the rectangle.
    void PrepareDrawRequest(cmcCellCapsule& request, cmcCellObj& cell, CellCanvas& canvas,
                            const CellRect& rect);
    // Widens the cell's column and row to the radio glyphs it paints; false
    // when it paints none.
    bool FitGlyphs(int32_t col, int32_t row, cmcCellObj& cell);
    // False when the sheet is gone afterwards.
    bool ListPick(cmcCellCapsule& picked);
    void SelectReturnedRange(const cmcCellCapsule& request, int32_t col, int32_t row);
    // Whether the bus id names the sheet's pop-up menu or one of its sub-menus.
    bool OwnsMenu(intptr_t busId) const;
    // The sheet's bus listener.
    static void OnEventThunk(void* user, const cmcEvent& ev);

    // SheetMarks::Slots
    int32_t CellCols() const override { return cols_; }
    int32_t CellRows() const override { return rows_; }
    bool TakesCursor(int32_t col, int32_t row) const override;
    bool ContinuesLeft(int32_t col, int32_t row) const override;
    uint8_t MarkFlags(int32_t col, int32_t row) const override { return Slot(col, row).flags; }
    void SetMarkFlags(int32_t col, int32_t row, uint8_t flags) override { Slot(col, row).flags = flags; }
    int32_t MultiSelect() const override { return style_.multiSelect; }
    int32_t FixedCols() const override { return grid_ ? grid_->FixedCols() : 0; }
    // Repaints the cell and the 'T' cells that continue it to the right.
    void Redraw(int32_t col, int32_t row) override;

    // State bits.
    static constexpr uint8_t kColumnChange = 0x01;

    cuiSheet& sheet_;
    const CellEngine& engine_;
    QPointer<QWidget> parent_;
    cmcGTex& texts_;
    std::string name_;
    std::unique_ptr<cmcCellCapsule> opening_;
    const ImageList* images_;
    OwnerCallback owner_;
    int32_t initialCellId_;
    int32_t initialIndex_;
    std::string params_;
    std::string definition_;
    bool building_ = false;
    // The grid's handlers are in (the first moves of Build come before).
    bool handlersIn_ = false;
    plat::Printer* printer_ = nullptr;
    int32_t scale_ = 1;
    int32_t fontHeight_ = 0;
    struct Position {
        int32_t col = -1, row = -1, leftCol = -1, topRow = -1;
    };
    Position remembered_;
    SheetStyle style_;
    bool listMode_ = false;

    QPointer<QFrame> titlePanel_;
    QPointer<QLabel> titleLabel_;
    QPointer<QFrame> sheetPanel_;
    QPointer<cuiGrid> grid_;
    SheetEditor editor_;

    QPointer<QMenu> popup_;
    std::unique_ptr<cuiMenu> popupItems_;
    int32_t announcedCol_ = -1;
    int32_t announcedRow_ = -1;
    // The items' states were judged while the announced cell was current.
    bool announcedWhileCurrent_ = false;
    std::string lastMenuName_;

    SheetLineParser lines_;
    int32_t cols_ = 0;
    int32_t rows_ = 0;
    std::array<int32_t, cmcCellObj::kChParams> chParams_{};
    std::unique_ptr<cmcCellObj> baseCell_;
    // A line of text in the sheet's font.
    int lineHeight_ = 0;
    std::vector<clsSheetCellId> slots_;
    int32_t firstSelCol_ = 0;
    int32_t firstSelRow_ = 0;

    cmcCellCapsule drawRequest_;
    CellRect preparedRect_;
    // The keyboard's moves, the anchor and whether a range shows.
    SheetCursor cursor_{*this};
    SheetMarks marks_{*this, cursor_};
    SheetMouse mouse_{cursor_};
    uint8_t state_ = 0;
    // Expires with the sheet: an owner call may delete it.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
