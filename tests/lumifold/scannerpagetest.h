#ifndef SCANNERPAGETEST_H
#define SCANNERPAGETEST_H

// What the tests driving the real scanner page share: the page opened on a faked camera and one
// scan taken with its button.
#include <QtTest>

#include <functional>

#include "camera/icamera.h"
#include "customui/ibaseframe.h"
#include "customui/iimglist.h"
#include "customui/scanner/iscanner.h"
#include "customui/scanner/iscannerrightbar.h"
#include "iglobals.h"

namespace ScannerPage {

// Opens the scanner page with `open`; the camera's answer has come when it returns.
inline void openScanner(std::function<void()> open)
{
    QSignalSpy results(ICamera::instance(), &ICamera::sgResult);
    open();
    QCOMPARE(g_page_token, int(IBaseFrame::ISCANNER_TOKEN));
    QTRY_COMPARE_WITH_TIMEOUT(results.count(), 1, 10000);
    QCOMPARE(results.at(0).at(0).value<IResult>(), IRESULT_OPENED);
}

// One scan by the scan button: its picture is in the strip when it returns.
inline void scanOnce(IScanner *scanner)
{
    QAbstractButton *button = scanner->rightBar()->button(10);
    const int before = scanner->imgList()->count();
    QTRY_VERIFY(button->isEnabled());
    button->click();
    QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled() && scanner->imgList()->count() > before, 20000);
}

} // namespace ScannerPage

#endif
