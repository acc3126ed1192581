// Soak run of the book flattening exports on rendered open-book scenes (book_scene.py output:
// photo.jpg, off.jpg, on.jpg, truth.json), run by hand, never in CI:
//
//   soak_book_laser [options] SCENE_OR_SET_DIR...
//     --engine laser|nolaser   bookSpreadWithLaser (default) or bookSpreadNoLaser on the photo
//     --out DIR                pages, flatness figures and soak.tsv (default /tmp/soak_book_laser)
//     --split 0|1              joined spread or pages apart (default 1)
//     --trim N --blank N       trim and blank-page test of the export (default 2 and 1)
//     --jobs N                 flatness measurements at once (default 3)
//     --timeout S              seconds a scene may take before it counts as hung (default 900)
//     --no-flatness            results, times and finger pixels only
//     --no-run                 the table again from OUT's pages and figures of an earlier run
//     --flatness PATH          flatness.py (default the shared tools' copy), run through
//                              flatness_fit.py beside this file for the pages' dot fits
//
// Each scene runs in a child process, so a crash or a sanitizer report ends that scene only and
// is counted. The machine type comes from the scene, the finger-cot switch is on for cot scenes.
// Per scene: settings, result code, time, page flatness raw and flattened (rms_affine_pct), gain,
// the share of skin or cot coloured pixels left on each page, and how far inside the page's outer
// edge each page picture ends (mm on the page, from the fit of its dots; negative: ground beyond
// the edge); then a summary. The export runs on one core.
// The raw photo's figures are kept in OUT and reused by the next run on the same scenes.

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <opencv2/imgcodecs.hpp>

#include "InterfaceFP.h"
#include "../tests/folioproc/fingershare.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

struct Options
{
    bool laser = true;
    std::string out = "/tmp/soak_book_laser";
    int split = 1;
    int trim = 2;
    int removeBlank = 1;
    int jobs = 3;
    int timeout = 900;
    bool flatness = true;
    bool run = true;
    std::string flatnessScript = std::string(TOOLS_DIR) + "/flatness.py";
    std::string fitScript = FIT_SCRIPT;
    std::vector<std::string> inputs;
};

struct Scene
{
    std::string name;
    std::string dir;
    json truth;
    int machine = 0;
    double curl = 0.0;
    bool cot = false;
    bool inside = true;
    int blankSide = -1; // 0 left, 1 right
    std::string settings;
};

// What the child process reports, or what the parent saw of it.
struct Run
{
    bool finished = false;
    std::string failure; // "signal 11", "exit 1", "timeout"
    int result = 0;
    double seconds = 0.0;
    int blank[2] = {-7, -7};
    double fingerShare[2] = {-1.0, -1.0}; // -1: no page
};

struct Figures
{
    double raw[2] = {NAN, NAN};
    double flat[2] = {NAN, NAN};
    double found[2] = {NAN, NAN}; // share of the dots seen in the photo found on the flat page
    double edge[2] = {NAN, NAN};  // mm of the page beyond the picture's outer side
    std::string note[2];
};

const char *const kSide[2] = {"left", "right"};
// A page whose picture ends further inside its outer edge than this has lost its margin or print.
constexpr double kEdgeCutMm = 5.0;

[[noreturn]] void usage()
{
    std::fprintf(stderr, "usage: soak_book_laser [--engine laser|nolaser] [--out DIR] [--split 0|1] [--trim N] "
                         "[--blank N] [--jobs N] [--timeout S] [--no-flatness] [--no-run] [--flatness PATH] "
                         "SCENE_OR_SET...\n");
    std::exit(2);
}

Options parseOptions(int argc, char **argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                usage();
            return argv[++i];
        };
        if (a == "--engine") {
            const std::string e = value();
            if (e != "laser" && e != "nolaser")
                usage();
            o.laser = e == "laser";
        } else if (a == "--out") {
            o.out = value();
        } else if (a == "--split") {
            o.split = std::atoi(value().c_str());
        } else if (a == "--trim") {
            o.trim = std::atoi(value().c_str());
        } else if (a == "--blank") {
            o.removeBlank = std::atoi(value().c_str());
        } else if (a == "--jobs") {
            o.jobs = std::max(1, std::atoi(value().c_str()));
        } else if (a == "--timeout") {
            o.timeout = std::max(1, std::atoi(value().c_str()));
        } else if (a == "--no-flatness") {
            o.flatness = false;
        } else if (a == "--no-run") {
            o.run = false;
        } else if (a == "--flatness") {
            o.flatnessScript = value();
        } else if (!a.empty() && a[0] == '-') {
            usage();
        } else {
            o.inputs.push_back(a);
        }
    }
    if (o.inputs.empty())
        usage();
    return o;
}

std::string fixed(double v, int digits)
{
    if (std::isnan(v))
        return "-";
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.*f", digits, v);
    return buffer;
}

std::string settingsOf(const json &t)
{
    const json &o = t["options"];
    const json &g = t["geometry"];
    std::ostringstream s;
    s << "m" << t["machine"].get<int>() << " curl " << fixed(o.value("curl", 0.0), 2) << " tilt "
      << fixed(o.value("tilt", 0.0), 1);
    const std::string fingers = o.value("fingers", std::string("none"));
    s << " " << fingers;
    if (fingers != "none") {
        // The list holds the fingers and a hand per side; hands are the thick cylinders.
        int count = 0;
        for (const json &f : g.value("finger_list", json::array()))
            count += f.value("r", 0.0) < 20.0 ? 1 : 0;
        s << "x" << count;
        const std::string side = o.value("finger_side", std::string("both"));
        if (side != "both")
            s << "-" << side;
    }
    if (o.contains("blank") && o["blank"].is_string())
        s << " blank-" << o["blank"].get<std::string>();
    if (g.contains("uneven"))
        s << " uneven " << fixed(g["uneven"].get<double>(), 2);
    if (g.contains("stack"))
        s << " stack " << fixed(g["stack"].get<double>(), 0);
    if (g.contains("offset") && g["offset"].is_array() && g["offset"].size() == 2)
        s << " off " << fixed(g["offset"][0].get<double>(), 0) << "," << fixed(g["offset"][1].get<double>(), 0);
    return s.str();
}

bool loadScene(const fs::path &dir, Scene *scene)
{
    std::ifstream in(dir / "truth.json");
    if (!in)
        return false;
    scene->dir = dir.string();
    scene->name = dir.filename().string();
    scene->truth = json::parse(in, nullptr, false);
    if (scene->truth.is_discarded())
        return false;
    const json &o = scene->truth["options"];
    scene->machine = scene->truth.value("machine", 0);
    scene->curl = o.value("curl", 0.0);
    scene->cot = o.value("fingers", std::string()) == "cot";
    scene->inside = scene->truth.value("book_inside_photo", true);
    if (o.contains("blank") && o["blank"].is_string())
        scene->blankSide = o["blank"].get<std::string>() == "left" ? 0 : 1;
    scene->settings = settingsOf(scene->truth);
    return true;
}

std::vector<Scene> findScenes(const std::vector<std::string> &inputs)
{
    std::vector<Scene> scenes;
    for (const std::string &input : inputs) {
        Scene s;
        if (loadScene(input, &s)) {
            scenes.push_back(s);
            continue;
        }
        std::vector<fs::path> dirs;
        std::error_code ec;
        for (const auto &entry : fs::directory_iterator(input, ec))
            if (entry.is_directory() && fs::exists(entry.path() / "truth.json"))
                dirs.push_back(entry.path());
        if (ec || dirs.empty())
            std::fprintf(stderr, "no scenes in %s\n", input.c_str());
        std::sort(dirs.begin(), dirs.end());
        for (const fs::path &d : dirs) {
            Scene scene;
            if (loadScene(d, &scene))
                scenes.push_back(scene);
        }
    }
    return scenes;
}

// The child's work: one export call, the pages written, a line of figures in run.txt.
[[noreturn]] void runChild(const Options &o, const Scene &s, const fs::path &outDir)
{
    alarm(static_cast<unsigned>(o.timeout));
    const cv::Mat photo = cv::imread(s.dir + "/photo.jpg", cv::IMREAD_COLOR);
    const cv::Mat off = o.laser ? cv::imread(s.dir + "/off.jpg", cv::IMREAD_COLOR) : cv::Mat();
    const cv::Mat on = o.laser ? cv::imread(s.dir + "/on.jpg", cv::IMREAD_COLOR) : cv::Mat();
    if (photo.empty() || (o.laser && (off.empty() || on.empty()))) {
        std::fprintf(stderr, "%s: pictures missing\n", s.name.c_str());
        _exit(3);
    }
    setMachineType(s.machine);
    cv::Mat whole, left, right;
    int blank[2] = {-7, -7};
    const auto t0 = std::chrono::steady_clock::now();
    const int result = o.laser ? bookSpreadWithLaser(photo, off, on, whole, left, right, o.split, blank, o.trim,
                                                     o.removeBlank, s.cot ? 1 : 0)
                               : bookSpreadNoLaser(photo, whole, left, right, o.split, blank, o.trim, o.removeBlank,
                                                   s.cot ? 1 : 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

    // Joined spreads are measured as such; their halves give the finger shares.
    cv::Mat pages[2] = {left, right};
    if (o.split == 0 && !whole.empty()) {
        pages[0] = whole.colRange(0, whole.cols / 2);
        pages[1] = whole.colRange(whole.cols / 2, whole.cols);
    }
    const std::vector<int> png = {cv::IMWRITE_PNG_COMPRESSION, 1};
    for (const char *name : {"left.png", "right.png", "whole.png"})
        fs::remove(outDir / name);
    if (!left.empty())
        cv::imwrite((outDir / "left.png").string(), left, png);
    if (!right.empty())
        cv::imwrite((outDir / "right.png").string(), right, png);
    if (!whole.empty())
        cv::imwrite((outDir / "whole.png").string(), whole, png);
    std::ofstream report(outDir / "run.txt");
    report << result << " " << seconds << " " << blank[0] << " " << blank[1];
    for (const cv::Mat &p : pages)
        report << " " << (p.empty() || p.type() != CV_8UC3 ? -1.0 : fingerShare(p));
    report << "\n";
    report.close();
    // exit, not _exit: the leak checker of a sanitizer build runs at exit.
    std::exit(report ? 0 : 4);
}

Run readRun(const fs::path &outDir)
{
    Run r;
    std::ifstream in(outDir / "run.txt");
    if (!(in >> r.result >> r.seconds >> r.blank[0] >> r.blank[1] >> r.fingerShare[0] >> r.fingerShare[1])) {
        r.failure = "no report";
        return r;
    }
    r.finished = true;
    return r;
}

Run runScene(const Options &o, const Scene &s)
{
    const fs::path outDir = fs::path(o.out) / s.name;
    if (!o.run)
        return readRun(outDir);
    fs::create_directories(outDir);
    fs::remove(outDir / "run.txt");
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0)
        runChild(o, s, outDir);
    Run r;
    if (pid < 0) {
        r.failure = std::string("fork: ") + std::strerror(errno);
        return r;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status)) {
        r.failure = WTERMSIG(status) == SIGALRM ? "timeout" : "signal " + std::to_string(WTERMSIG(status));
        return r;
    }
    if (WEXITSTATUS(status) != 0) {
        // A sanitizer report ends the child with exit status 1.
        r.failure = "exit " + std::to_string(WEXITSTATUS(status));
        return r;
    }
    return readRun(outDir);
}

// flatness.py runs, a few at once, each writing its JSON line to a file.
struct FlatnessJob
{
    std::vector<std::string> args;
    std::string output;
};

void runFlatnessJobs(const Options &o, const std::vector<FlatnessJob> &jobs)
{
    size_t next = 0, running = 0, done = 0;
    while (done < jobs.size()) {
        while (running < static_cast<size_t>(o.jobs) && next < jobs.size()) {
            const FlatnessJob &job = jobs[next++];
            std::fflush(nullptr);
            const pid_t pid = fork();
            if (pid == 0) {
                const int fd = open(job.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                if (fd < 0)
                    _exit(127);
                dup2(fd, STDOUT_FILENO);
                close(fd);
                std::vector<char *> argv;
                std::string python = "/usr/bin/python3";
                argv.push_back(python.data());
                std::vector<std::string> args = job.args;
                for (std::string &a : args)
                    argv.push_back(a.data());
                argv.push_back(nullptr);
                execv(argv[0], argv.data());
                _exit(127);
            }
            if (pid > 0)
                ++running;
            else
                ++done;
        }
        int status = 0;
        if (wait(&status) > 0) {
            --running;
            ++done;
            std::fprintf(stderr, "\rflatness %zu/%zu", done, jobs.size());
        } else if (errno != EINTR) {
            break;
        }
    }
    std::fprintf(stderr, "\n");
}

json readJson(const fs::path &path)
{
    std::ifstream in(path);
    std::string line;
    if (!in || !std::getline(in, line))
        return json();
    const json j = json::parse(line, nullptr, false);
    return j.is_discarded() ? json() : j;
}

// A figure of one page of a flatness result (a whole picture or its per-page entry).
double pageFigure(const json &j, const char *side, const char *key, std::string *note)
{
    if (j.is_null()) {
        *note = "no measure";
        return NAN;
    }
    const json *page = &j;
    if (j.contains("pages") && j["pages"].contains(side))
        page = &j["pages"][side];
    if (page->contains(key) && (*page)[key].is_number())
        return (*page)[key].get<double>();
    *note = page->value("error", j.value("error", std::string("no figure")));
    return NAN;
}

// How far inside the page's outer edge (x = 0 on the left page, its flat width on the right one) the
// picture's outer side lies, in mm on the page: the fit of the page's dots (flat mm to picture) is
// inverted along the picture's outer column over the rows that hold the page, and the largest is kept.
double outerEdgeInside(const json &j, const json &truth, int side)
{
    if (j.is_null() || !j.contains("image_size"))
        return NAN;
    const json *page = &j;
    if (j.contains("pages") && j["pages"].contains(kSide[side]))
        page = &j["pages"][kSide[side]];
    if (!page->contains("affine"))
        return NAN;
    const json &m = (*page)["affine"];
    const double a = m[0][0], b = m[0][1], tx = m[0][2], c = m[1][0], d = m[1][1], ty = m[1][2];
    const double det = a * d - b * c;
    const double cols = j["image_size"][0], rows = j["image_size"][1];
    const json &flatSize = truth["pages"][kSide[side]]["flat_size"];
    const double width = flatSize[0], height = flatSize[1];
    if (det == 0.0 || cols <= 0.0 || rows <= 0.0)
        return NAN;
    const double edgeX = side == 0 ? 0.0 : width;
    const double outerColumn = side == 0 ? -0.5 : cols - 0.5;
    double inside = NAN;
    constexpr int kSteps = 64;
    for (int k = 0; k <= kSteps; ++k) {
        const double row = c * edgeX + d * (height * k / kSteps) + ty;
        if (row < 0.0 || row > rows - 1.0)
            continue;
        const double x = (d * (outerColumn - tx) - b * (row - ty)) / det;
        const double mm = side == 0 ? x : width - x;
        if (std::isnan(inside) || mm > inside)
            inside = mm;
    }
    return inside;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return NAN;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

} // namespace

int main(int argc, char **argv)
{
    const Options o = parseOptions(argc, argv);
    // One core: the times are those of a run, and the flatness jobs share the machine.
    cv::setNumThreads(1);
    const std::vector<Scene> scenes = findScenes(o.inputs);
    if (scenes.empty())
        return 2;
    fs::create_directories(o.out);

    std::vector<Run> runs;
    for (size_t i = 0; i < scenes.size(); ++i) {
        const Scene &s = scenes[i];
        std::fprintf(stderr, "[%zu/%zu] %s %s ... ", i + 1, scenes.size(), s.name.c_str(), s.settings.c_str());
        runs.push_back(runScene(o, s));
        const Run &r = runs.back();
        if (r.finished)
            std::fprintf(stderr, "%d in %.1f s\n", r.result, r.seconds);
        else
            std::fprintf(stderr, "%s\n", r.failure.c_str());
    }

    std::vector<Figures> figures(scenes.size());
    if (o.flatness) {
        std::vector<FlatnessJob> jobs;
        for (size_t i = 0; i < scenes.size(); ++i) {
            const Scene &s = scenes[i];
            const fs::path outDir = fs::path(o.out) / s.name;
            const std::string truth = s.dir + "/truth.json";
            // The photo's own figures do not change between runs.
            if (readJson(outDir / "raw.json").is_null())
                jobs.push_back({{o.flatnessScript, s.dir + "/photo.jpg", truth, "--compare-input"},
                                (outDir / "raw.json").string()});
            // Pages of this run are measured afresh; without a run only those not measured yet.
            const auto measure = [&](const fs::path &page, const char *which, const fs::path &output) {
                if (o.run)
                    fs::remove(output);
                if (runs[i].finished && fs::exists(page) && (o.run || readJson(output).is_null()))
                    jobs.push_back({{o.fitScript, o.flatnessScript, page.string(), truth, "--page", which},
                                    output.string()});
            };
            if (o.split == 0) {
                measure(outDir / "whole.png", "spread", outDir / "flat-whole.json");
                continue;
            }
            for (int side = 0; side < 2; ++side)
                if (s.blankSide != side)
                    measure(outDir / (std::string(kSide[side]) + ".png"), kSide[side],
                            outDir / (std::string("flat-") + kSide[side] + ".json"));
        }
        runFlatnessJobs(o, jobs);
        for (size_t i = 0; i < scenes.size(); ++i) {
            const fs::path outDir = fs::path(o.out) / scenes[i].name;
            const json raw = readJson(outDir / "raw.json");
            const json whole = o.split == 0 ? readJson(outDir / "flat-whole.json") : json();
            for (int side = 0; side < 2; ++side) {
                std::string ignored;
                figures[i].raw[side] = pageFigure(raw, kSide[side], "rms_affine_pct", &ignored);
                if (scenes[i].blankSide == side) {
                    figures[i].note[side] = "blank";
                    continue;
                }
                const json flat =
                    whole.is_null() ? readJson(outDir / (std::string("flat-") + kSide[side] + ".json")) : whole;
                figures[i].flat[side] = pageFigure(flat, kSide[side], "rms_affine_pct", &figures[i].note[side]);
                figures[i].found[side] = pageFigure(flat, kSide[side], "found_fraction_visible", &ignored);
                figures[i].edge[side] = outerEdgeInside(flat, scenes[i].truth, side);
            }
        }
    }

    // The table, also written tab-separated beside the pages.
    std::ofstream tsv(fs::path(o.out) / "soak.tsv");
    tsv << "scene\tseed\tsettings\tinside\tcode\tseconds\tblank_l\tblank_r\traw_l\tflat_l\traw_r\tflat_r\t"
           "gain_l\tgain_r\tfound_l\tfound_r\tfinger_l_pct\tfinger_r_pct\tedge_l_mm\tedge_r_mm\tnote\n";
    std::printf("%-16s %-60s %3s %6s %6s %5s %7s %7s %7s %7s %6s %6s %7s %7s %6s %6s %s\n", "scene", "settings", "in",
                "code", "s", "blank", "raw L", "flat L", "raw R", "flat R", "gain L", "gain R", "skin L%", "skin R%",
                "edge L", "edge R", "note");
    std::map<std::string, int> codes;
    std::vector<std::string> crashes;
    std::vector<double> curledGains;
    int curledWorse = 0, fingerLeft = 0, blankWrong = 0, dotsLost = 0;
    std::vector<double> edges;
    double worstEdge = NAN;
    std::string worstEdgeScene;
    std::vector<std::string> edgeCuts;
    double worstFlat = -1.0;
    std::string worstFlatScene;
    std::vector<std::string> flatFailures;
    double totalSeconds = 0.0;
    for (size_t i = 0; i < scenes.size(); ++i) {
        const Scene &s = scenes[i];
        const Run &r = runs[i];
        const Figures &f = figures[i];
        std::string code = r.finished ? std::to_string(r.result) : r.failure;
        ++codes[code];
        if (!r.finished)
            crashes.push_back(s.name + " (" + r.failure + ")");
        totalSeconds += r.seconds;
        double gain[2] = {NAN, NAN};
        std::string note;
        for (int side = 0; side < 2; ++side) {
            if (!std::isnan(f.raw[side]) && !std::isnan(f.flat[side]) && f.flat[side] > 0)
                gain[side] = f.raw[side] / f.flat[side];
            if (!f.note[side].empty() && f.note[side] != "blank" && r.finished && r.result == 0)
                note += std::string(kSide[side]) + ": " + f.note[side] + "; ";
            // A page whose dots the photo shows are not all found is cut short or torn.
            if (f.found[side] < 0.95) {
                ++dotsLost;
                note += std::string(kSide[side]) + " dots found " + fixed(f.found[side], 2) + "; ";
            }
            if (!std::isnan(f.edge[side])) {
                edges.push_back(f.edge[side]);
                if (std::isnan(worstEdge) || f.edge[side] > worstEdge) {
                    worstEdge = f.edge[side];
                    worstEdgeScene = s.name + " " + kSide[side];
                }
                if (f.edge[side] > kEdgeCutMm) {
                    edgeCuts.push_back(s.name + " " + kSide[side]);
                    note += std::string(kSide[side]) + " ends " + fixed(f.edge[side], 1) + " mm inside its edge; ";
                }
            }
            if (r.fingerShare[side] >= 0.001) {
                ++fingerLeft;
                note += std::string(kSide[side]) + " finger left; ";
            }
        }
        const bool blankExpected[2] = {s.blankSide == 0, s.blankSide == 1};
        if (r.finished && r.result == 0 && o.removeBlank == 1 &&
            (r.blank[0] != blankExpected[0] || r.blank[1] != blankExpected[1])) {
            ++blankWrong;
            note += "blank flags " + std::to_string(r.blank[0]) + "," + std::to_string(r.blank[1]) + "; ";
        }
        // Judged on books wholly in the photo; a page without a figure counts as no gain.
        if (s.inside && o.flatness) {
            for (int side = 0; side < 2; ++side) {
                if (s.blankSide == side)
                    continue;
                const bool measured = r.finished && r.result == 0 && !std::isnan(f.flat[side]);
                if (s.curl > 0.0) {
                    curledGains.push_back(measured && !std::isnan(gain[side]) ? gain[side] : 0.0);
                    if (!measured || f.flat[side] >= f.raw[side])
                        ++curledWorse;
                } else if (measured) {
                    if (f.flat[side] > worstFlat) {
                        worstFlat = f.flat[side];
                        worstFlatScene = s.name + " " + kSide[side];
                    }
                } else {
                    flatFailures.push_back(s.name + " " + kSide[side]);
                }
            }
        }
        const std::string seed = std::to_string(s.truth.value("seed", 0L));
        std::printf("%-16s %-60s %3s %6s %6.1f %2d,%-2d %7s %7s %7s %7s %6s %6s %7s %7s %6s %6s %s\n", s.name.c_str(),
                    s.settings.c_str(), s.inside ? "yes" : "no", code.c_str(), r.seconds, r.blank[0], r.blank[1],
                    fixed(f.raw[0], 4).c_str(), fixed(f.flat[0], 4).c_str(), fixed(f.raw[1], 4).c_str(),
                    fixed(f.flat[1], 4).c_str(), fixed(gain[0], 1).c_str(), fixed(gain[1], 1).c_str(),
                    r.fingerShare[0] < 0 ? "-" : fixed(100.0 * r.fingerShare[0], 3).c_str(),
                    r.fingerShare[1] < 0 ? "-" : fixed(100.0 * r.fingerShare[1], 3).c_str(), fixed(f.edge[0], 1).c_str(),
                    fixed(f.edge[1], 1).c_str(), note.c_str());
        tsv << s.name << "\t" << seed << "\t" << s.settings << "\t" << (s.inside ? 1 : 0) << "\t" << code << "\t"
            << r.seconds << "\t" << r.blank[0] << "\t" << r.blank[1] << "\t" << fixed(f.raw[0], 4) << "\t"
            << fixed(f.flat[0], 4) << "\t" << fixed(f.raw[1], 4) << "\t" << fixed(f.flat[1], 4) << "\t"
            << fixed(gain[0], 2) << "\t" << fixed(gain[1], 2) << "\t" << fixed(f.found[0], 3) << "\t"
            << fixed(f.found[1], 3) << "\t" << (r.fingerShare[0] < 0 ? "-" : fixed(100.0 * r.fingerShare[0], 4)) << "\t"
            << (r.fingerShare[1] < 0 ? "-" : fixed(100.0 * r.fingerShare[1], 4)) << "\t" << fixed(f.edge[0], 2) << "\t"
            << fixed(f.edge[1], 2) << "\t" << note << "\n";
    }

    std::printf("\n%s engine, %zu scenes, %.0f s in the export; results:", o.laser ? "laser" : "no-laser",
                scenes.size(), totalSeconds);
    for (const auto &c : codes)
        std::printf(" %s x%d", c.first.c_str(), c.second);
    std::printf("\n");
    if (o.flatness) {
        std::printf("curled books (wholly in the photo): %zu pages, median gain %s x (failures count 0), %d pages "
                    "not flatter than the photo\n",
                    curledGains.size(), fixed(median(curledGains), 2).c_str(), curledWorse);
        std::printf("flat books: worst page %s %% (%s)", fixed(worstFlat, 4).c_str(),
                    worstFlatScene.empty() ? "none" : worstFlatScene.c_str());
        if (!flatFailures.empty()) {
            std::printf(", %zu pages failed:", flatFailures.size());
            for (const std::string &p : flatFailures)
                std::printf(" %s", p.c_str());
        }
        std::printf("\n");
        std::printf("outer edge: %zu pages measured, picture ends inside the edge by median %s mm, largest %s mm (%s); "
                    "%zu pages over %.0f mm:",
                    edges.size(), fixed(median(edges), 1).c_str(), fixed(worstEdge, 1).c_str(),
                    worstEdgeScene.empty() ? "none" : worstEdgeScene.c_str(), edgeCuts.size(), kEdgeCutMm);
        for (const std::string &p : edgeCuts)
            std::printf(" %s", p.c_str());
        std::printf("\n");
    }
    std::printf("pages with 0.1 %% or more skin or cot: %d; pages with under 95 %% of their visible dots found: %d; "
                "runs with wrong blank flags: %d\n",
                fingerLeft, dotsLost, blankWrong);
    std::printf("crashes: %zu", crashes.size());
    for (const std::string &c : crashes)
        std::printf(" %s", c.c_str());
    std::printf("\n");
    return crashes.empty() ? 0 : 1;
}
