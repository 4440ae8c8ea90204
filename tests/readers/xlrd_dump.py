#!/usr/bin/python3
# Reads workbooks with Debian's python3-xlrd (the reference reader of the Excel tests) and
# prints what each sheet holds in the program's own conventions, as JSON:
#
#   xlrd_dump.py FILE.xls...  ->  {"FILE.xls": [{"name": ..., "columns": [...],
#                                                "rows": [[text or null, ...], ...]}, ...]}
#
# A workbook that xlrd cannot read whole is read again a sheet at a time (on demand): a sheet
# xlrd cannot read is given as {"name": ..., "error": what xlrd said}, the others as above.
#
# Columns are the first row (a blank heading named F1, F2 ... by its column number), rows the
# others, from A1 to the last row and the last column that hold a value: formatted blank cells
# after them are neither rows nor columns, empty rows before them stay. A value is given as the program
# shows it: numbers with at most 15 significant digits and no trailing zeros, dates as
# yyyy-M-d (with H:mm:ss when the time is not midnight), a time of day as H:mm:ss, logical
# values as True/False, text as it is; empty and blank cells and error values are null.
# Exit status 77 with a line saying so when xlrd is missing.
import json
import math
import sys

try:
    import xlrd
except ImportError:
    print("skip: python3-xlrd is not installed (apt-get install python3-xlrd)")
    sys.exit(77)


def number_text(v):
    if math.isnan(v):
        return "NaN"
    if math.isinf(v):
        return "Infinity" if v > 0 else "-Infinity"
    if v == 0:
        return "0"
    m = "%.14e" % v
    mantissa, exponent = m.split("e")
    exponent = int(exponent)
    if exponent >= 15 or exponent < -15:
        if "." in mantissa:
            mantissa = mantissa.rstrip("0").rstrip(".")
        return "%s%s%02d" % (mantissa, "E-" if exponent < 0 else "E+", abs(exponent))
    s = "%.*f" % (max(0, 14 - exponent), v)
    if "." in s:
        s = s.rstrip("0").rstrip(".")
    return "0" if s == "-0" else s


def date_text(v, datemode):
    if datemode == 0 and 1 <= v < 61:
        # Before 1 March 1900 Excel counts a 29 February 1900; xlrd refuses these days.
        days, seconds = divmod(int(round(v * 86400)), 86400)
        if days == 60:
            y, mo, d = 1900, 2, 29
        else:
            y, mo, d = (1900, 1, days) if days <= 31 else (1900, 2, days - 31)
        h, mi, s = seconds // 3600, seconds // 60 % 60, seconds % 60
    else:
        y, mo, d, h, mi, s = xlrd.xldate_as_tuple(v, datemode)
    clock = "%d:%02d:%02d" % (h, mi, s)
    if y == 0:
        return clock
    if h == mi == s == 0:
        return "%d-%d-%d" % (y, mo, d)
    return "%d-%d-%d %s" % (y, mo, d, clock)


def value(cell, datemode):
    if cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK, xlrd.XL_CELL_ERROR):
        return None
    if cell.ctype == xlrd.XL_CELL_TEXT:
        return cell.value
    if cell.ctype == xlrd.XL_CELL_NUMBER:
        return number_text(cell.value)
    if cell.ctype == xlrd.XL_CELL_DATE:
        return date_text(cell.value, datemode)
    if cell.ctype == xlrd.XL_CELL_BOOLEAN:
        return "True" if cell.value else "False"
    raise ValueError("unknown cell type %r" % cell.ctype)


def sheets(path):
    # Ragged rows end at their last cell, so a stray far cell costs no padded rows.
    try:
        book = xlrd.open_workbook(path, formatting_info=True, ragged_rows=True, logfile=sys.stderr)
        return [sheet_values(book, sheet) for sheet in book.sheets()]
    except Exception:
        pass
    book = xlrd.open_workbook(path, formatting_info=True, ragged_rows=True, on_demand=True,
                               logfile=sys.stderr)
    out = []
    for index, name in enumerate(book.sheet_names()):
        try:
            out.append(sheet_values(book, book.sheet_by_index(index)))
        except Exception as e:  # the sheet's records are damaged
            out.append({"name": name, "error": "%s: %s" % (type(e).__name__, e)})
        book.unload_sheet(index)
    return out


def sheet_values(book, sheet):
    no_value = (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK)
    nrows = ncols = 0
    for r in range(sheet.nrows):
        held = [c for c, t in enumerate(sheet.row_types(r)) if t not in no_value]
        if held:
            nrows = r + 1
            ncols = max(ncols, held[-1] + 1)
    rows = [[value(sheet.cell(r, c), book.datemode) if c < sheet.row_len(r) else None
             for c in range(ncols)] for r in range(nrows)]
    columns = [(v or "F%d" % (c + 1)) for c, v in enumerate(rows[0])] if rows else []
    return {"name": sheet.name, "columns": columns, "rows": rows[1:]}


if __name__ == "__main__":
    json.dump({path: sheets(path) for path in sys.argv[1:]}, sys.stdout)
