/*
 * Compares the calls of IAlgorithmApi with the library functions behind them: the same drawn
 * picture goes down both paths, and outlines, return codes or pixels must agree. The machine type
 * is state shared by the whole process, so it is put back to 0 after each test. Other tests
 * replace OpenCV's default allocator to make a run fail and read what is logged, or pin down the
 * functions that hand back their input or a fixed answer.
 */
#include <QtTest>

#include <cstring>

#include <opencv2/imgproc.hpp>

#include "InterfaceFP.h"
#include "../folioproc/drawndocument.h"
#include "opencv/ialgorithmapi.h"

namespace {

// Holds the nine outputs of one border search. They start at -1, so an output the finder leaves
// unwritten still has a defined value and compares equal on both paths. The comparison is bitwise,
// without tolerance: both paths must yield exactly the same floats.
struct Outline
{
    float v[9];
    Outline() { std::fill(v, v + 9, -1.0f); }
    bool operator==(const Outline &o) const { return std::memcmp(v, o.v, sizeof v) == 0; }
};

Outline viaFacade(const cv::Mat &img)
{
    Outline o;
    IAlgorithmApi::cvFindDOCBorder(img, &o.v[0], &o.v[1], &o.v[2], &o.v[3], &o.v[4], &o.v[5],
                                   &o.v[6], &o.v[7], &o.v[8]);
    return o;
}

// Passes the nine addresses in the same order as viaFacade, so a wrapper that swapped two outputs
// would show up as unequal outlines.
Outline viaExport(const cv::Mat &img)
{
    Outline o;
    findDOCBorder(img, &o.v[0], &o.v[1], &o.v[2], &o.v[3], &o.v[4], &o.v[5], &o.v[6], &o.v[7],
                  &o.v[8]);
    return o;
}

// While installed as the default allocator, it makes a cv::Mat that needs a new buffer throw a
// cv::Exception. Mats that only share an existing buffer still work. The message text is looked
// for in the log later on.
class RefusingAllocator : public cv::MatAllocator
{
public:
    cv::UMatData *allocate(int, const int *, int, void *, size_t *, cv::AccessFlag, cv::UMatUsageFlags) const override
    {
        CV_Error(cv::Error::StsNoMem, "the test's allocator refuses");
    }
    bool allocate(cv::UMatData *, cv::AccessFlag, cv::UMatUsageFlags) const override { return false; }
    void deallocate(cv::UMatData *u) const override { cv::Mat::getStdAllocator()->deallocate(u); }
};

// Global because a Qt message handler is a plain function pointer and cannot carry state of its
// own.
QStringList g_logged;

void keepLog(QtMsgType, const QMessageLogContext &, const QString &message) { g_logged << message; }

} // namespace

class TestIAlgorithmApi : public QObject
{
    Q_OBJECT
private slots:
    // Runs after a failed test too, so machine type 2 cannot leak into the tests that follow.
    void cleanup() { setMachineType(0); }

    void versionIsTheLibrarys() { QCOMPARE(IAlgorithmApi::getVersion(), getVesion()); }

    void deviceTypeReachesTheBorderFinder()
    {
        // On a 16:9 frame the finder of machine type 2 answers differently from the general one.
        const cv::Mat frame = drawDocument({1920, 1080});
        IAlgorithmApi::setDeviceType(0);
        const Outline general = viaFacade(frame);
        QVERIFY(general == viaExport(frame));
        QVERIFY(qAbs(general.v[0] - 78.0f) < 1.0f); // turned by 12 degrees

        IAlgorithmApi::setDeviceType(2);
        const Outline type2 = viaFacade(frame);
        QVERIFY(type2 == viaExport(frame));
        // Agreement of the two paths alone would also hold if setDeviceType did nothing; that the
        // two types differ proves the setting arrived in the library.
        QVERIFY(!(type2 == general));
    }

    void bookWrappersForwardResults()
    {
        const cv::Mat page = drawDocument({1200, 900});
        int blank[2] = {0, 0};
        for (int split : {0, 1, 2}) {
            // Each path gets its own empty output pictures for every split value, so neither call
            // can find results of the other in them.
            cv::Mat w1, l1, r1, w2, l2, r2;
            QCOMPARE(IAlgorithmApi::cvBookSpreadNoLaser(page, w1, l1, r1, split, blank, 2, 0, 0),
                     bookSpreadNoLaser(page, w2, l2, r2, split, blank, 2, 0, 0));
            QCOMPARE(IAlgorithmApi::cvBookSpreadWithLaser(page, page, page, w1, l1, r1, split,
                                                          blank, 2, 0, 0),
                     bookSpreadWithLaser(page, page, page, w2, l2, r2, split, blank, 2, 0, 0));
        }
        cv::Mat w, l, r;
        // An empty page, or an empty picture among the three of the laser variant, is answered
        // with -1.
        QCOMPARE(IAlgorithmApi::cvBookSpreadNoLaser(cv::Mat(), w, l, r, 1, blank, 2, 0, 0), -1);
        QCOMPARE(IAlgorithmApi::cvBookSpreadWithLaser(page, cv::Mat(), page, w, l, r, 1, blank, 2,
                                                      0, 0),
                 -1);
    }

    void pictureWrappersForwardResults()
    {
        const cv::Mat page = drawDocument({640, 480});
        using Wrapper = cv::Mat (*)(cv::Mat);
        const std::pair<Wrapper, Wrapper> pairs[] = {
            {IAlgorithmApi::cvImagePattern_BlackWhite, imagePattern_BlackWhite},
            {IAlgorithmApi::cvImagePattern_Seal, imagePattern_Seal},
            {IAlgorithmApi::cvImagePattern_IDcardBG, imagePattern_IDcardBG},
            {IAlgorithmApi::cvInpainBorder, inpainBorder},
        };
        for (const auto &p : pairs) {
            // Both sides work on a clone, so a function that draws into its input cannot alter
            // what the next one sees.
            const cv::Mat a = p.first(page.clone());
            const cv::Mat b = p.second(page.clone());
            QCOMPARE(a.empty(), b.empty());
            // Two empty results count as agreement and have no pixels to compare. Otherwise a
            // largest difference of 0 means that no channel of any pixel differs.
            if (!a.empty())
                QCOMPARE(cv::norm(a, b, cv::NORM_INF), 0.0);
            QVERIFY(p.first(cv::Mat()).empty());
        }

        // No count can be -7, so finding it again afterwards shows that an empty picture leaves
        // the output untouched.
        int count = -7;
        float arrays[9][12] = {};
        QCOMPARE(IAlgorithmApi::cvFindDOCMultiBorder(cv::Mat(), &count, arrays[0], arrays[1],
                                                     arrays[2], arrays[3], arrays[4], arrays[5],
                                                     arrays[6], arrays[7], arrays[8]),
                 -1);
        QCOMPARE(count, -7);
    }

    // A run that fails inside the library is logged with the library's reason, once: the same
    // failure again at once (a preview frame after frame) adds no line, another one does.
    void failedRunsReasonIsLoggedOnce()
    {
        const cv::Mat page = drawDocument({640, 480});
        // Cloned before the refusing allocator goes in, since the clone itself needs a buffer.
        const cv::Mat copy = page.clone();
        RefusingAllocator refuse;
        g_logged.clear();
        const QtMessageHandler before = qInstallMessageHandler(keepLog);
        cv::MatAllocator *allocator = cv::Mat::getDefaultAllocator();
        cv::Mat::setDefaultAllocator(&refuse);
        // Three failing runs give two log lines: the second repeats the first and is swallowed,
        // the third comes from another function.
        const bool failed = IAlgorithmApi::cvImagePattern_BlackWhite(page).empty()
                            && IAlgorithmApi::cvImagePattern_BlackWhite(page).empty()
                            && IAlgorithmApi::cvImagePattern_Seal(copy).empty();
        // Allocator and handler are put back before the first check, because a failing QVERIFY
        // leaves the function at once and the allocator lives on this stack frame.
        cv::Mat::setDefaultAllocator(allocator);
        qInstallMessageHandler(before);
        QVERIFY(failed);
        QCOMPARE(g_logged.size(), 2);
        QVERIFY2(g_logged.at(0).contains("imagePattern_BlackWhite") && g_logged.at(0).contains("the test's allocator refuses"),
                 qPrintable(g_logged.at(0)));
        QVERIFY2(g_logged.at(1).contains("imagePattern_Seal"), qPrintable(g_logged.at(1)));
    }

    void switchedOffWrappersReturnTheirInput()
    {
        const cv::Mat page = drawDocument({320, 240});
        const cv::Mat before = page.clone();
        for (auto wrapper : {IAlgorithmApi::cvAncientBookinpain, IAlgorithmApi::cvBillHoleFill}) {
            const cv::Mat out = wrapper(page);
            // The same data pointer shows that the input came back uncopied; the comparison with
            // the earlier clone shows that its pixels were not changed in place either.
            QCOMPARE(out.data, page.data);
            QCOMPARE(cv::norm(page, before, cv::NORM_INF), 0.0);
        }
    }

    void usbStubs()
    {
        QCOMPARE(IAlgorithmApi::usbLineControl(1), 0);
        QCOMPARE(IAlgorithmApi::usbBridgeControl(1), 0);
        QCOMPARE(IAlgorithmApi::usbCrosslineControl(1), 0);
        QCOMPARE(IAlgorithmApi::usbGetPagesizeStatus(), -1);
        IAlgorithmApi::usbInit();
        IAlgorithmApi::cvTakephotoFinish(1);
    }
};

QTEST_GUILESS_MAIN(TestIAlgorithmApi)
#include "tst_ialgorithmapi.moc"
