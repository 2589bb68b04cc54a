#pragma once
#include "cells/SheetLines.h"
#include "cells/cmcCellCapsule.h"
#include "ui/SheetMarks.h"
#include "ui/SheetMouse.h"
#include "ui/cuiGrid.h"

#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QMenu>
#include <QObject>
#include <QRect>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CellEngine;
class QAction;
class QContextMenuEvent;
class QKeyEvent;
class QMouseEvent;
class QPainter;
class QWidget;
class cmcGTex;
class cuiMenu;
struct cmcEvent;
namespace plat {
class Printer;
}

// A sheet: a grid of cells built from the overlay's "<Name>_Style",
// "<Name>_BasicCell" and "<Name>_Cells" texts. It holds no data of its own:
// every cell is shown and edited through the owner callback (by default the
// program's cell engine) with a cell request the sheet fills. The class wires
// its parts to the grid: SheetKeys and SheetMouse say what a key or a click
// does, SheetCursor where the keyboard goes, SheetMarks which cells show as
// selected, SheetEditor edits in place, SheetBuilder builds (cuiSheetBuild.cpp),
// SheetPainter draws on screen or paper; the pop-up menu and the bus listener
// are in cuiSheetMenu.cpp and cuiSheetBus.cpp, the state in cuiSheetState.h.
class cuiSheet : public QObject {
public:
    // Called with (request, 1) to edit and (request, 0) to draw; answers 0
    // nothing, 1 redrawn, 2 open the in-place editor.
    using OwnerCallback = std::function<int32_t(cmcCellCapsule& request, int32_t edit)>;
    using ImageList = QList<QIcon>;

    // opening: the request that opened this sheet (pop-up sheets), copied;
    // images: the warning and error marks, or none. Nothing is built yet.
    cuiSheet(const CellEngine& engine, QWidget* parent, const cmcCellCapsule* opening, int32_t initialCellId,
             int32_t initialIndex, cmcGTex& texts, const std::string& name,
             const ImageList* images = nullptr);
    ~cuiSheet() override;

    virtual std::string SetParams(const std::string& params);
    const std::string& GetParams() const;
    const std::string& GetDefinition() const;
    void SetDefinition(const std::string& definition);
    void SetOwnerCallback(OwnerCallback callback);
    void SetListMode(bool on);
    bool IsListMode() const;
    // The printer the sheet is built and drawn for; its cells, rules and
    // margins grow with the printer's resolution (the scale).
    void SetPrinter(plat::Printer* printer);
    plat::Printer* GetPrinter() const;
    int32_t Scale() const;
    void SetFontHeight(int32_t height);
    int32_t FontHeight() const;
    // A remembered position, restored by Build when it still fits.
    void SetPosition(int32_t col, int32_t row, int32_t leftCol, int32_t topRow);

    virtual void Build();
    virtual void SetStyleItem(const std::string& item);
    virtual void SetRowDirective(const std::string& text);
    virtual void LoadCells();
    virtual void LoadBasicCell();
    virtual void ParseCellLines(const std::string& cellsKey);
    virtual void Layout(const std::string& cellsKey);
    virtual void OnLayoutRow(int32_t /*row*/) {}
    virtual void OnLayoutCell(int32_t /*col*/, int32_t /*row*/) {}
    // The header of a printed sheet; empty without a title.
    virtual std::string GetTitle() const;
    // The main menu's item whose sub-items show the current cell's pop-up
    // menu: the program's edit-menu cell.
    int32_t EditMenuCommand() const;
    // 1 unless the style says NoPrint.
    virtual int32_t IsPrintable() const;

    const std::string& Name() const;
    // The warning and error marks its cells draw, or none.
    const ImageList* Images() const;
    const SheetStyle& Style() const;
    cuiGrid* Grid() const;
    QFrame* SheetPanel() const;
    QFrame* TitlePanel() const;
    QLineEdit* Editor() const;
    QMenu* PopupMenu() const;
    cuiMenu* PopupMenuItems() const;
    int32_t ColCount() const;
    int32_t RowCount() const;
    // Pixels a dot of glyphs dotsHigh dots tall takes beside text lines of
    // that height, at the sheet's scale (1 on screen): a whole number.
    static int32_t GlyphDotPixels(int lineHeight, int32_t scale, int32_t dotsHigh);
    int32_t FirstSelectableCol() const;
    int32_t FirstSelectableRow() const;
    const std::vector<clsSheeRowAtr>& RowAttributes() const;
    const cmcCellObj& BaseCell() const;
    int32_t MultiSelectMode() const;
    bool RangeShown() const;

    // The slot at (col, row); outside the grid "Illegal Cell selection" is fatal.
    clsSheetCellId& GetCellId(int32_t col, int32_t row);
    const clsSheetCellId& GetCellId(int32_t col, int32_t row) const;
    cmcCellObj& GetCell(int32_t col, int32_t row) { return *GetCellId(col, row).cell; }
    bool IsCellMarked(int32_t col, int32_t row) const;
    int32_t CurrentCol() const;
    int32_t CurrentRow() const;

    void PrepareRequest(int32_t col, int32_t row, cmcCellCapsule& request);
    // Hands a key, a command or a committed text to the cell's owner and
    // carries out its answer.
    void SendEdit(int32_t col, int32_t row, int32_t key, int32_t command, const std::string* text = nullptr);
    void MoveBy(int32_t dx, int32_t dy);
    // Makes the first selectable cell of that address current; false when
    // there is none or it cannot be made current.
    bool SelectCellByAddress(int32_t category, int32_t cellId, int32_t index);
    void SetCurrentCell(int32_t col, int32_t row);
    void MoveCurrent(int32_t col, int32_t row);
    bool SelectAtMouse(int32_t x, int32_t y, bool testOnly);
    // The selectable cell a span of 'T' cells belongs to, walking left from col.
    bool FindSpanStart(int32_t& col, int32_t row) const;
    void ScrollHome();
    int32_t GetFullWidth() const;
    int32_t GetFullHeight() const;

    // Repaints, of the cells in view, the ones that match the pattern by any
    // of the selector bits (see the .cpp).
    void InvalidateMatching(const cmcCellObj& pattern, uint32_t selector);
    // Repaints every cell in view that is not empty.
    void RedrawCells();
    // The cell engine's re-edit closure: opens the editor on the current cell
    // with the request's text when the request is the current cell's.
    void OpenEditorFor(const cmcCellCapsule& request, int32_t notNow);
    void OpenEditor(int32_t col, int32_t row);
    void HideEditor(bool refocus);
    void CommitEditor();
    bool EditorVisible() const;

    // The one drawing routine of a cell, on the painter it is given.
    void DrawCell(QPainter& painter, int32_t col, int32_t row, const QRect& rect);

protected:
    // What the kinds of sheet build on.
    const CellEngine& Engine() const;
    cmcGTex& Texts() const;
    QLabel* TitleLabel() const;
    SheetLineParser& Lines();
    void SetChParam(size_t i, int32_t value);
    // The cell slots, a row after another; a kind may keep more than the grid shows.
    std::vector<clsSheetCellId>& CellSlots();
    const std::vector<clsSheetCellId>& CellSlots() const;
    // The grid's row count, the slots staying as they are.
    void SetRowCount(int32_t rows);
    // Cells of columns laid out 0 wide lose their selectable flag: a column
    // nobody can see takes no input either.
    void UnselectHiddenColumns();

private:
    struct State;

    void OnEvent(const cmcEvent& ev);
    void InstallHandlers();
    // The grid is being destroyed before the sheet.
    void LetGoOfGrid();
    void OnCellChanged(const cmcCellCapsule& request, int32_t resultFlags);
    bool OnSelectCell(int32_t col, int32_t row);
    // A cell became current: posted on the bus, announced, selected.
    void CellChosen(int32_t col, int32_t row, bool moved);
    bool OnKeyDown(QKeyEvent& event);
    bool OnEditorKey(QKeyEvent& event);
    void OnMouse(QMouseEvent& event, SheetMouse::Kind kind);
    void OnContextPopup(QContextMenuEvent& event);
    void OnFocus(bool gained);
    void PopUpAt(const QPoint& globalPos);
    void OnItemClick(QAction* item);
    void AnnounceCell(int32_t col, int32_t row, bool force);
    void UpdateSelection(int32_t col, int32_t row);

    std::unique_ptr<State> d_;
};
