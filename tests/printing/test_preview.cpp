// The preview component: pages, navigation, zoom, margins, drawing sizes,
// and the on-screen sheet.

#include "GmPreview.h"
#include "PrintTestSupport.h"

#include <QImage>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>

using namespace halvex;

namespace {

// An all-black picture makes every pixel it puts on a page or sheet count as dark for darkBox.
QImage blackPicture(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::black);
    return picture;
}

// A new preview already holds one empty, current page and a visible footer. The footer caption
// carries the {PAGE} and {NUMPAGES} placeholders, with two blanks before the count.
TEST(GmPreview, StartsWithOneBlankCurrentPageAtZoom100) {
    TGmPreview preview;
    EXPECT_EQ(preview.GetNumPages(), 1);
    EXPECT_EQ(preview.GetCurrentPageNum(), 1);
    EXPECT_EQ(preview.GetZoom(), 100);
    EXPECT_TRUE(preview.Document().Page(1).items.empty());
    EXPECT_TRUE(preview.Footer().Visible);
    EXPECT_EQ(preview.Footer().CaptionCenter, QStringLiteral("Page {PAGE} of  {NUMPAGES}"));
    EXPECT_EQ(preview.Footer().Font.family(), QStringLiteral("Arial"));
    EXPECT_DOUBLE_EQ(preview.Footer().Font.pointSizeF(), 10.0);
    EXPECT_FALSE(preview.Header().Visible);
}

TEST(GmPreview, ClearLeavesOneBlankPageThatIsCurrent) {
    TGmPreview preview;
    // A drawing and two pages are added first, so Clear has content and a later current page to
    // discard.
    preview.GetCanvas()->Draw(10, 10, blackPicture(20, 20));
    preview.NewPage();
    preview.NewPage();
    // Each NewPage makes the added page current, so two calls leave page 3 current.
    ASSERT_EQ(preview.GetCurrentPageNum(), 3);
    preview.Clear();
    EXPECT_EQ(preview.GetNumPages(), 1);
    EXPECT_EQ(preview.GetCurrentPageNum(), 1);
    EXPECT_TRUE(preview.Document().Page(1).items.empty());
}

// Moves on a three-page document; a move to a page outside 1..3 keeps the
// current page.
TEST(GmPreview, NavigationOnThreePagesIgnoresMovesOutOfRange) {
    using Move = std::function<void(TGmPreview&)>;
    const struct {
        int start;
        Move move;
        int expected;
        const char* comment;
    } cases[] = {
        {2, [](TGmPreview& p) { p.FirstPage(); }, 1, "First from the middle"},
        {2, [](TGmPreview& p) { p.LastPage(); }, 3, "Last from the middle"},
        {2, [](TGmPreview& p) { p.NextPage(); }, 3, "Next from 2"},
        {2, [](TGmPreview& p) { p.PrevPage(); }, 1, "Prev from 2"},
        {3, [](TGmPreview& p) { p.NextPage(); }, 3, "Next past the last page is ignored"},
        {1, [](TGmPreview& p) { p.PrevPage(); }, 1, "Prev before the first page is ignored"},
        {2, [](TGmPreview& p) { p.SetCurrentPageNum(3); }, 3, "jump to an existing page"},
        {2, [](TGmPreview& p) { p.SetCurrentPageNum(0); }, 2, "page 0 does not exist"},
        {2, [](TGmPreview& p) { p.SetCurrentPageNum(-3); }, 2, "negative page"},
        {2, [](TGmPreview& p) { p.SetCurrentPageNum(4); }, 2, "one past the last page"},
        {2, [](TGmPreview& p) { p.SetCurrentPageNum(INT_MIN); }, 2, "smallest int"},
        {2, [](TGmPreview& p) { p.SetCurrentPageNum(INT_MAX); }, 2, "largest int"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        // A fresh preview for each case keeps one move from changing the next case's start.
        TGmPreview preview;
        // Two NewPage calls on the initial page give three pages.
        preview.NewPage();
        preview.NewPage();
        preview.SetCurrentPageNum(c.start);
        // This checks that the start itself was accepted, so a failure below belongs to the move.
        ASSERT_EQ(preview.GetCurrentPageNum(), c.start);
        c.move(preview);
        EXPECT_EQ(preview.GetCurrentPageNum(), c.expected) << "case " << i << ": " << c.comment;
        // No move adds or removes a page.
        EXPECT_EQ(preview.GetNumPages(), 3) << "case " << i << ": " << c.comment;
    }
}

TEST(GmPreview, EveryMoveOnOnePageStaysOnIt) {
    TGmPreview preview;
    preview.NextPage();
    preview.LastPage();
    preview.PrevPage();
    // With one page, every move either lands on page 1 or is out of range; page 2 is beyond the
    // last.
    preview.SetCurrentPageNum(2);
    EXPECT_EQ(preview.GetCurrentPageNum(), 1);
}

TEST(GmPreview, CanvasDrawsOnTheCurrentPage) {
    TGmPreview preview;
    preview.NewPage();
    preview.NewPage();
    preview.SetCurrentPageNum(2);
    // After SetCurrentPageNum(2) the drawing lands on page 2 only, so the canvas follows the
    // current page rather than the last page added.
    preview.GetCanvas()->Draw(0, 0, blackPicture(4, 4));
    EXPECT_TRUE(preview.Document().Page(1).items.empty());
    EXPECT_EQ(preview.Document().Page(2).items.size(), 1u);
    EXPECT_TRUE(preview.Document().Page(3).items.empty());
}

TEST(GmPreview, ZoomInThirtyTimesFrom100StopsAt400) {
    TGmPreview preview;
    // Each step adds to the zoom as read back. Once it reaches 400 the later steps are clamped
    // there, and the sum never passes 400 plus one increment.
    for (int i = 0; i < 30; ++i)
        preview.SetZoom(preview.GetZoom() + TGmPreview::ZoomIncrement);
    EXPECT_EQ(preview.GetZoom(), 400);
}

TEST(GmPreview, SetZoomKeepsWithin5And400) {
    const struct {
        int requested;
        int expected;
        const char* comment;
    } cases[] = {
        {0, 5, "zero goes to the smallest zoom"},
        {-10, 5, "negative"},
        {INT_MIN, 5, "smallest int"},
        {4, 5, "just below the smallest zoom"},
        {5, 5, "smallest zoom"},
        {250, 250, "inside the bounds, kept"},
        {400, 400, "largest zoom"},
        {401, 400, "just above the largest zoom"},
        {INT_MAX, 400, "largest int"},
    };
    for (const auto& c : cases) {
        TGmPreview preview;
        // INT_MIN and INT_MAX check the clamping at the extremes of the type.
        preview.SetZoom(c.requested);
        EXPECT_EQ(preview.GetZoom(), c.expected) << c.comment;
    }
}

TEST(GmPreview, TheSheetOnScreenGrowsWithTheZoom) {
    TGmPreview preview;
    // widget() is the sheet on screen with its grey border around it; its width is read at 100,
    // 200 and 5 percent.
    const int at100 = preview.widget()->width();
    preview.SetZoom(200);
    const int at200 = preview.widget()->width();
    preview.SetZoom(5);
    const int at5 = preview.widget()->width();
    // A4 is 210 mm wide: at 100 % and the screen's dots per inch.
    const double expected100 = 210.0 / 25.4 * preview.widget()->logicalDpiX();
    EXPECT_NEAR(at100, expected100, 30);  // plus the grey desk around the sheet
    // The border is the same at every zoom, so going from 100 to 200 percent adds one more sheet
    // width, within 2 pixels.
    EXPECT_NEAR(at200 - at100, expected100, 2);
    // At 5 percent the sheet shrinks to a twentieth of its width, so even with the border the
    // widget is under a quarter of its width at 100.
    EXPECT_LT(at5, at100 / 4);
}

TEST(GmPreview, MarginsAreSetInMillimetres) {
    TGmPreview preview;
    // GetMargins returns a reference, so setting it changes the margins that Document() reports.
    // They are read back here in millimetres and in inches.
    TGmMargins& margins = preview.GetMargins();
    for (TGmValue* value : {&margins.Left, &margins.Top, &margins.Right, &margins.Bottom})
        value->SetAsMillimeters(5.0);
    EXPECT_DOUBLE_EQ(preview.Document().Margins().Left.AsMillimeters(), 5.0);
    // 5 mm is 5 / 25.4, about 0.19685 inches.
    EXPECT_DOUBLE_EQ(preview.Document().Margins().Bottom.AsInches(), 5.0 / 25.4);

    // A length that is not one keeps the old value.
    for (double bad : {-1.0, std::nan(""), HUGE_VAL}) {
        // -1, NaN and infinity each throw, and the check after each one shows the 5 mm set above
        // survives.
        EXPECT_THROW(margins.Top.SetAsMillimeters(bad), std::invalid_argument) << bad;
        EXPECT_DOUBLE_EQ(margins.Top.AsMillimeters(), 5.0) << bad;
    }
}

// A picture's size on paper: its pixels at 96 per inch, times the scale.
TEST(GmCanvas, DrawSizesPicturesAt96PixelsPerInch) {
    const struct {
        int width, height;
        double x, y, scale;
        TGmUnit unit;
        double xMm, yMm, wMm, hMm;
        const char* comment;
    } cases[] = {
        {300, 150, 100, 100, 1.0, gmMillimeters, 100, 100, 79.375, 39.6875, "300 px = 300 * 25.4 / 96 mm"},
        {96, 48, 10, 20, 1.0, gmMillimeters, 10, 20, 25.4, 12.7, "96 px is one inch"},
        {96, 96, 1, 2, 2.0, gmInches, 25.4, 50.8, 50.8, 50.8, "scale 2 doubles; inches become mm"},
        {1, 1, 72, 0, 0.5, gmPoints, 25.4, 0, 25.4 / 192, 25.4 / 192, "72 pt is one inch"},
    };
    // In the fourth case, 72 pt places x at 25.4 mm, and a 1 px picture at scale 0.5 is 0.5 / 96
    // inch, or 25.4 / 192 mm.
    for (const auto& c : cases) {
        TGmPreview preview;
        // The unit applies to the position only; the size comes from the pixels at 96 per inch
        // times the scale. In the third case, 1 and 2 inches become 25.4 and 50.8 mm, and 96 px at
        // scale 2 is 2 inches, or 50.8 mm.
        preview.GetCanvas()->Draw(c.x, c.y, blackPicture(c.width, c.height), c.scale, c.unit);
        const auto& items = preview.Document().Page(1).items;
        ASSERT_EQ(items.size(), 1u) << c.comment;
        // std::get throws if the item is not a picture, and gtest reports that as a failure.
        const auto& item = std::get<TGmPictureItem>(items.front());
        EXPECT_NEAR(item.xMm, c.xMm, 1e-9) << c.comment;
        EXPECT_NEAR(item.yMm, c.yMm, 1e-9) << c.comment;
        EXPECT_NEAR(item.wMm, c.wMm, 1e-9) << c.comment;
        EXPECT_NEAR(item.hMm, c.hMm, 1e-9) << c.comment;
    }
}

TEST(GmCanvas, DrawRefusesPositionsAndScalesThatAreNotNumbers) {
    TGmPreview preview;
    TGmCanvas& canvas = *preview.GetCanvas();
    const QImage picture = blackPicture(10, 10);
    // Scales of zero, below zero or NaN are refused, as are positions that are infinite or NaN.
    EXPECT_THROW(canvas.Draw(0, 0, picture, 0.0), std::invalid_argument);
    EXPECT_THROW(canvas.Draw(0, 0, picture, -1.0), std::invalid_argument);
    EXPECT_THROW(canvas.Draw(0, 0, picture, std::nan("")), std::invalid_argument);
    EXPECT_THROW(canvas.Draw(HUGE_VAL, 0, picture), std::invalid_argument);
    EXPECT_THROW(canvas.Draw(0, std::nan(""), picture), std::invalid_argument);
    // Huge finite values are refused too, both for the scale and for a position given in inches.
    EXPECT_THROW(canvas.Draw(0, 0, picture, 1e300), std::invalid_argument);
    EXPECT_THROW(canvas.Draw(1e300, 0, picture, 1.0, gmInches), std::invalid_argument);
    // None of the refused calls left an item on the page.
    EXPECT_TRUE(preview.Document().Page(1).items.empty());
    // A null picture has nothing to draw.
    canvas.Draw(0, 0, QImage());
    EXPECT_TRUE(preview.Document().Page(1).items.empty());
}

TEST(GmDocument, FooterCaptionsFillThePlaceholders) {
    const struct {
        const char* caption;
        int page, pages;
        const char* expected;
    } cases[] = {
        {"Page {PAGE} of  {NUMPAGES}", 1, 1, "Page 1 of  1"},
        {"Page {PAGE} of  {NUMPAGES}", 12, 345, "Page 12 of  345"},
        {"{PAGE}/{PAGE} {NUMPAGES}", 2, 3, "2/2 3"},  // every occurrence
        {"no placeholders", 2, 3, "no placeholders"},
        {"{page} {NUMPAGE}", 2, 3, "{page} {NUMPAGE}"},  // only the exact names
    };
    // Placeholders are replaced at every occurrence, but only with the exact names and case, so
    // {page} and {NUMPAGE} stay as written.
    for (const auto& c : cases)
        EXPECT_EQ(GmFillCaption(QString::fromLatin1(c.caption), c.page, c.pages),
                  QString::fromLatin1(c.expected))
            << c.caption;
}

// The sheet on screen carries the picture at its place on paper: at zoom 100
// the picture's corner is 100 mm from the sheet's corner at the screen's
// dots per inch, and it is 300 px * 25.4 / 96 mm wide.
TEST(GmPreview, SheetOnScreenShowsThePictureAtItsPlace) {
    TGmPreview preview;
    preview.resize(1000, 1300);
    preview.GetCanvas()->Draw(100, 100, blackPicture(300, 120));
    // grab renders the widget into a pixmap, which is turned into an image for darkBox.
    const QImage shot = preview.widget()->grab().toImage();
    // At 96 dpi this is 96 / 25.4, about 3.78 pixels per millimetre.
    const double pixelsPerMm = preview.widget()->logicalDpiX() / 25.4;
    const int desk = 12;  // the grey border of TGmPageView
    // Look above the footer, inside the sheet.
    const QRect area(desk, desk, qRound(210 * pixelsPerMm), qRound(250 * pixelsPerMm));
    const QRect box = printtest::darkBox(shot, area);
    ASSERT_FALSE(box.isNull());
    // Offsets are measured from the sheet's corner, so the desk is subtracted. At 96 dpi, 100 mm
    // is about 377.95 pixels.
    EXPECT_NEAR(box.left() - desk, 100 * pixelsPerMm, 1.0);
    EXPECT_NEAR(box.top() - desk, 100 * pixelsPerMm, 1.0);
    // At 96 dpi the 79.375 mm width comes back to exactly the picture's 300 pixels.
    EXPECT_NEAR(box.width(), 79.375 * pixelsPerMm, 1.5);
}

}  // namespace
