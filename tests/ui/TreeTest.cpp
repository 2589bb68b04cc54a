// The tree over a small list: marks over ranges of nodes, and the bank
// nodes' captions and pictures from the bus.
#include "cells/CellVocabulary.h"
#include "foundation/cmcGTex.h"
#include "image/BankSite.h"
#include "tests/ui/AppFixture.h"
#include "ui/AppIcons.h"
#include "ui/iuiTree.h"

#include <QColor>
#include <QImage>
#include <QTreeWidget>
#include <QWidget>

#include <string>
#include <vector>

namespace {

using uitest::AppFixture;

// The tree's overlay: each "+" line is a node, and its leading spaces give the depth. The text
// before "{" is the caption, and the text after the colon inside the braces is the link FindNode
// looks up. A1 and L1 share the link a1. Of the three sheet nodes, only B names a bank under
// St_ChBank with a number in range: C's 300 is out of range and D is under another group.
const char* const kLines[] = {
    "#Fx_Tree_BasicCell",
    "{}",
    "#Fx_Tree_Body",
    "+Top{(%CL_Null:top)}",
    " +A{(%CL_Null:a)}",
    "  +A1{(%CL_Null:a1)}",
    " +B{(%CallSheet:[St_ChBank]GI_Sheet_Mch_Lmr,Bank 3)}",
    " +C{(%CallSheet:[St_ChBank]GI_Sheet_Mch_Lmr,Bank 300)}",
    " +D{(%CallSheet:[St_Common]GI_Sheet_X,Bank 3)}",
    "+Later{(%CL_Null:later)}",
    " +L1{(%CL_Null:a1)}",
    "#End_Of_Ovl",
    nullptr,
};

class TreeTest : public AppFixture {
protected:
    // Each test starts the application and builds the tree from these lines, with the document's
    // working image behind it.
    TreeTest() {
        Start();
        texts_.SetLines(kLines);
        tree_ = std::make_unique<iuiTree>(CloningCellVocabulary(), &owner_, texts_, "Fx_Tree", &images_,
                                          Doc().WorkingImage());
        tree_->Build();
    }
    // The tree is released in the body, before the texts, images and owner widget it was built
    // with are destroyed.
    ~TreeTest() override { tree_.reset(); }
    // Looks a node up by its link. Where two nodes share a link, the test below shows which one is
    // found.
    QTreeWidgetItem* N(const char* link) { return tree_->FindNode(link); }

    cmcGTex texts_;
    ImageList images_ = MakeTreeImageList();
    QWidget owner_;
    std::unique_ptr<iuiTree> tree_;
};

TEST_F(TreeTest, MarksCoverANodesRangeAndShowOnCollapsedAncestorsOnly) {
    QTreeWidgetItem* top = N("top");
    QTreeWidgetItem* a = N("a");
    // A collapsed A must show the mark of the child it hides.
    a->setExpanded(false);
    // Marking starts at Top and covers only Top's range, so just A1 is marked (count 1); L1 has
    // the same link but lies under Later, outside that range.
    EXPECT_EQ(tree_->MarkOverlays(top, {"a1"}, cuiTree::kOverlayError), 1)
        << "stops before the later top node";
    EXPECT_EQ(cuiTree::OverlayOf(a->child(0)), cuiTree::kOverlayError);
    EXPECT_EQ(cuiTree::OverlayOf(a), cuiTree::kOverlayError) << "collapsed: shows what it hides";
    // Top is expanded, so it shows nothing of what it holds.
    EXPECT_EQ(cuiTree::OverlayOf(top), -1) << "expanded: left alone";
    EXPECT_EQ(cuiTree::OverlayOf(N("later")->child(0)), -1);

    // Clearing under Later must not touch marks in Top's range.
    tree_->ClearOverlays(N("later"));
    EXPECT_EQ(cuiTree::OverlayOf(a), cuiTree::kOverlayError) << "another branch's clear leaves it";
    // Clearing from Top removes both the mark on A1 and the one A shows for it.
    tree_->ClearOverlays(top);
    EXPECT_EQ(cuiTree::OverlayOf(a), -1);
    EXPECT_EQ(cuiTree::OverlayOf(a->child(0)), -1);
}

TEST_F(TreeTest, BankEventsTouchOnlyBankNodesWithANumberInRange) {
    SetBankChannelCount(Doc().WorkingImage(), 3, 2);
    // The rebuild reads the working image again, after which the Bank 3 node's picture is one past
    // kImageBank.
    gEvMan->Send(evRebuildTree);
    EXPECT_EQ(cuiTree::ImageOf(N("[St_ChBank]GI_Sheet_Mch_Lmr,Bank 3")), iuiTree::kImageBank + 1);
    // Neither the out-of-range number nor the other group's node yields a bank: both give -1.
    EXPECT_EQ(iuiTree::BankOfNode(N("[St_ChBank]GI_Sheet_Mch_Lmr,Bank 300")), -1);
    EXPECT_EQ(iuiTree::BankOfNode(N("[St_Common]GI_Sheet_X,Bank 3")), -1);

    // Bank events name a bank by number. Bank 3 renames B; bank 7 matches no node; 300 is out of
    // range, so C keeps its caption "C" although its link says Bank 300.
    gEvMan->SendText(evSetBankNodeText, 0, 3, "4: ALPHA");
    gEvMan->SendText(evSetBankNodeText, 0, 7, "8: NONE");
    gEvMan->SendText(evSetBankNodeText, 0, 300, "301: FAR");
    std::vector<std::string> captions;
    // Walks every item in tree order to collect all captions, so a caption changed anywhere would
    // show.
    for (QTreeWidgetItemIterator it(tree_->View()); *it; ++it)
        captions.push_back((*it)->text(0).toStdString());
    EXPECT_EQ(captions, (std::vector<std::string>{"Top", "A", "A1", "4: ALPHA", "C", "D", "Later", "L1"}));
}

TEST_F(TreeTest, DeletingABranchKeepsTheOtherNodesCells) {
    // L1's cell before the deletion, to prove the deletion leaves it alone.
    const cmcCellObj* kept = cuiTree::CellOf(N("later")->child(0));
    // Removes A1, the node that the link a1 found until now.
    tree_->DeleteChildren(N("a"));
    EXPECT_EQ(N("a")->childCount(), 0);
    ASSERT_EQ(N("a1"), N("later")->child(0)) << "the later branch's node of the same link is found now";
    EXPECT_EQ(cuiTree::CellOf(N("a1")), kept);
}

} // namespace

namespace {

// The pictures of a bank node: its kind (conventional, SmarTrunk, LTR) and
// whether it holds channels, each a picture of its own; an empty bank's is
// mostly the white of an outline, a used bank's mostly its kind's colour.
TEST(TreeImagesTest, EachBankKindEmptyOrUsedHasAPictureOfItsOwn) {
    // At least 10 pictures; indices 4 to 9 are the six bank pictures.
    const ImageList images = MakeTreeImageList();
    ASSERT_GE(images.size(), 10);
    std::vector<QImage> banks;
    for (int i = 4; i <= 9; ++i)
        banks.push_back(images[i].pixmap(16, 16).toImage());
    // All 15 pairs of the six bank pictures must differ.
    for (size_t a = 0; a < banks.size(); ++a)
        for (size_t b = a + 1; b < banks.size(); ++b)
            EXPECT_NE(banks[a], banks[b]) << a + 4 << " and " << b + 4;
    // Counts the pixels that are exactly white.
    const auto whiteShare = [](const QImage& image) {
        int white = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                white += image.pixelColor(x, y) == QColor(Qt::white);
        return white;
    };
    // Per kind, the picture at the even index (empty) has more than twice the white pixels of the
    // one after it (used).
    for (size_t kind = 0; kind < 3; ++kind)
        EXPECT_GT(whiteShare(banks[2 * kind]), 2 * whiteShare(banks[2 * kind + 1])) << "kind " << kind;
}

} // namespace
