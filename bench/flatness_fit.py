#!/usr/bin/python3
"""flatness.py with each page's affine fit in its figures, for soak_book_laser.

Usage: flatness_fit.py FLATNESS.py IMAGE TRUTH.json [flatness.py's options]

Prints flatness.py's JSON line; every fitted page also carries "affine", the 2 x 3 map from flat
page millimetres to the picture's pixels fitted on the matched dots (the fit flatness.py measures
with), from which the soak tells where the page's outer edge falls in the picture.
"""
import importlib.util
import sys


def main():
    if len(sys.argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    tool = importlib.util.spec_from_file_location('flatness', sys.argv[1])
    flatness = importlib.util.module_from_spec(tool)
    tool.loader.exec_module(flatness)
    measure = flatness.page_metrics

    def page_metrics(grid, pts, matched):
        res, geo = measure(grid, pts, matched)
        if geo is not None:
            src, dst = geo[0], geo[1]
            res['affine'] = [[float(v) for v in row] for row in flatness.fit_affine(src, dst)]
        return res, geo

    flatness.page_metrics = page_metrics
    return flatness.main(sys.argv[2:])


if __name__ == '__main__':
    sys.exit(main())
