#!/usr/bin/python3
"""xlwt writing the cells of bench_xls with five prepared styles: rows file; or, with "read" file, xlrd reading
a file with its formats and taking every cell's value and format. Prints the measured line of the benchmarks'
children: milliseconds, peak kB, peak kB before the work. With QO_BENCH_CPU_TIME set the milliseconds are the
process's CPU time, as bench_xls measures then."""
import datetime
import os
import resource
import sys
import time

import xlrd
import xlwt

clock = time.process_time if os.environ.get("QO_BENCH_CPU_TIME") else time.perf_counter


def read(path):
    start_kb = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
    start = clock()
    book = xlrd.open_workbook(path, formatting_info=True)
    taken = 0
    for sheet in book.sheets():
        for r in range(sheet.nrows):
            for c in range(sheet.ncols):
                cell = sheet.cell(r, c)
                taken += 1 if cell.value is not None and cell.xf_index >= 0 else 0
    ms = (clock() - start) * 1000
    print("%.3f %d %d" % (ms, resource.getrusage(resource.RUSAGE_SELF).ru_maxrss, start_kb))


def main():
    if sys.argv[1] == "read":
        read(sys.argv[2])
        return
    rows, path = int(sys.argv[1]), sys.argv[2]
    start_kb = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
    start = clock()
    colours = ["red", "green", "blue", "yellow", "gray25"]
    formats = ["0", "0.0", "0.00", "0.000", "dd.mm.yyyy"]
    styles = [xlwt.easyxf("font: colour %s, bold %s, name %s; pattern: pattern solid, fore_colour %s"
                          % (colours[k], "on" if k % 2 == 0 else "off", "Arial" if k < 3 else "Tahoma",
                             colours[4 - k]), num_format_str=formats[k]) for k in range(5)]
    book = xlwt.Workbook()
    sheet = book.add_sheet("Sheet1")
    base = datetime.date(2020, 1, 1)
    for r in range(rows):
        for c in range(10):
            if c < 6:
                value = r * 10.5 + c
            elif c < 8:
                value = "Metin %d" % ((r * 2 + c) % 5000)
            else:
                value = base + datetime.timedelta(days=(r + c) % 2000)
            sheet.write(r, c, value, styles[(r + c) % 5])
    book.save(path)
    ms = (clock() - start) * 1000
    print("%.3f %d %d" % (ms, resource.getrusage(resource.RUSAGE_SELF).ru_maxrss, start_kb))


main()
