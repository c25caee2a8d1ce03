#!/usr/bin/python3
"""The office bridge: drives one spreadsheet document in a private, headless office for the program's spreadsheet
component, which runs this script under /usr/bin/python3 (the interpreter that sees Debian's python3-uno).

Protocol: one JSON object per line on standard input, one answer per line on standard output:
    {"ok": true, "result": ...}  or  {"ok": false, "error": "text"}.
Log lines go to standard error. The office starts with the first request: a private folder (mode 0700) holds its
profile and temporary files, the office runs in a process group of its own with the parent-death signal set, so it
ends with the bridge however the bridge ends, and listens on a pipe with a random name. End of input closes the
document, ends the office (killing its process group when it has not ended 10 s after the desktop's terminate) and
removes the private folder. The bridge only ever signals the processes it started.
"""
import ctypes
import datetime
import json
import math
import os
import secrets
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from xml.sax.saxutils import escape

OFFICE_PROGRAM = os.environ.get("QO_OFFICEBRIDGE_SOFFICE", "soffice")
# How long the office may take to accept the connection (a test on a loaded machine may give it longer).
CONNECT_SECONDS = int(os.environ.get("QO_OFFICEBRIDGE_CONNECT_SECONDS", "60"))
TERMINATE_SECONDS = 10
# The settings a new private profile starts with. A profile that names no version that last used it counts as one
# of an older office: every start on it then first runs the office's drawing self-tests, seconds of CPU time before
# it accepts a connection. The profile names a last version no office reaches, so that start is a plain one.
PROFILE_SETTINGS = """<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" \
xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Setup/Product"><prop oor:name="ooSetupLastVersion" oor:op="fuse"><value>99.0</value>\
</prop></item>
</oor:items>
"""
# The office's locale (a BCP 47 tag such as "tr-TR"); empty: the system's, as the office takes it itself. Tests pin
# it to show a sheet as an office of that locale does.
OFFICE_LOCALE = os.environ.get("QO_OFFICEBRIDGE_LOCALE", "")
LOCALE_SETTING = """<item oor:path="/org.openoffice.Setup/L10N"><prop oor:name="ooSetupSystemLocale" oor:op="fuse">\
<value>%s</value></prop></item>
"""
# Exit codes with which the office asks its launcher to start it again (after making a new profile).
RESTART_CODES = (79, 81)

# The store filters by the name's extension; any other extension stores OpenDocument.
STORE_FILTERS = {
    ".ods": "calc8",
    ".xlsx": "Calc MS Excel 2007 XML",
    ".xls": "MS Excel 97",
    ".csv": "Text - txt - csv (StarCalc)",
    ".pdf": "calc_pdf_Export",
}
# Properties whose values name a constant of an enumeration.
ENUM_PROPERTIES = {"CharPosture": "com.sun.star.awt.FontSlant"}
PARAGRAPH_ADJUST = {0: "LEFT", 1: "RIGHT", 2: "BLOCK", 3: "CENTER", 4: "STRETCH"}
# Number format types (com.sun.star.util.NumberFormat) that show a number as a date or a time.
NUMBER_FORMAT_DATETIME = 6
DATE_KINDS = {2: "date", 4: "time", 6: "datetime"}
# The snapshot's text export: comma, double quote, UTF-8, from line 1, standard cell format, no language, quoted
# fields not forced to text, special numbers detected, cell contents as shown, no formulas, blanks kept, then the
# 1-based sheet number.
SNAPSHOT_OPTIONS = "44,34,76,1,,0,false,true,true,false,false,%d"


def log(text):
    sys.stderr.write(text.rstrip("\n") + "\n")
    sys.stderr.flush()


class BridgeError(Exception):
    pass


class OfficeMissing(BridgeError):
    """No office program or no UNO bridge for Python on this machine."""


def parent_death_kill():
    """Runs in the office's child before exec: a group of its own, killed when the bridge goes."""
    os.setpgid(0, 0)
    libc = ctypes.CDLL(None, use_errno=True)
    pr_set_pdeathsig = 1
    libc.prctl(pr_set_pdeathsig, signal.SIGKILL, 0, 0, 0)


def office_pipes():
    """The office keeps its pipes in /tmp whatever TMPDIR says, and leaves them when it ends."""
    try:
        return {name for name in os.listdir("/tmp") if name.startswith("OSL_PIPE_")}
    except OSError:
        return set()


def bound_sockets():
    try:
        with open("/proc/net/unix") as table:
            return {line.split()[-1] for line in table.read().splitlines()[1:] if len(line.split()) > 7}
    except OSError:
        return set()


def office_executable():
    """The office proper, beside the program named (a launcher script that starts it as a child of its own):
    started directly, the office gets the parent-death signal itself."""
    program = OFFICE_PROGRAM if os.sep in OFFICE_PROGRAM else shutil.which(OFFICE_PROGRAM)
    if not program or not os.access(program, os.X_OK):
        raise OfficeMissing("%s: not found" % OFFICE_PROGRAM)
    binary = os.path.join(os.path.dirname(os.path.realpath(program)), "soffice.bin")
    return binary if os.access(binary, os.X_OK) else program


def ended_unreaped(pid, seconds):
    """Waits up to seconds for the child pid to end, leaving it unreaped; True when it ended."""
    deadline = time.monotonic() + seconds
    while True:
        try:
            if os.waitid(os.P_PID, pid, os.WEXITED | os.WNOHANG | os.WNOWAIT) is not None:
                return True
        except ChildProcessError:
            return True
        if time.monotonic() > deadline:
            return False
        time.sleep(0.05)


def property_values(pairs):
    """A tuple of UNO property values from (name, value) pairs."""
    from com.sun.star.beans import PropertyValue
    values = []
    for name, value in pairs:
        p = PropertyValue()
        p.Name = name
        p.Value = value
        values.append(p)
    return tuple(values)


def file_url(path):
    import uno
    return uno.systemPathToFileUrl(os.path.abspath(path))


class Office:
    """One private office with at most one document."""

    def __init__(self):
        self.folder = None
        self.process = None
        self.context = None
        self.desktop = None
        self.document = None
        self.sheet = None
        self.pipes_before = set()

    # -- the office process

    def start(self):
        if self.context is not None:
            return
        try:
            import uno
        except ImportError as error:
            raise OfficeMissing("python3-uno: %s" % error)
        self.folder = tempfile.mkdtemp(prefix="qo-officebridge-")
        os.chmod(self.folder, 0o700)
        profile = os.path.join(self.folder, "profile")
        temporary = os.path.join(self.folder, "tmp")
        os.mkdir(temporary, 0o700)
        os.makedirs(os.path.join(profile, "user"), 0o700)
        with open(os.path.join(profile, "user", "registrymodifications.xcu"), "w") as settings:
            text = PROFILE_SETTINGS
            if OFFICE_LOCALE:
                text = text.replace("</oor:items>", LOCALE_SETTING % escape(OFFICE_LOCALE) + "</oor:items>")
            settings.write(text)
        pipe = "qo_officebridge_" + secrets.token_hex(12)
        self.pipes_before = office_pipes()
        arguments = [office_executable(), "--headless", "--invisible", "--nologo", "--norestore", "--nodefault",
                     "--nolockcheck", "-env:UserInstallation=" + uno.systemPathToFileUrl(profile),
                     "--accept=pipe,name=%s;urp;" % pipe]
        environment = dict(os.environ, TMPDIR=temporary, SAL_ENABLE_FILE_LOCKING="1")
        self.launch(arguments, environment)
        log("office started: pid %d, profile %s" % (self.process.pid, profile))
        local = uno.getComponentContext()
        resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
        deadline = time.monotonic() + CONNECT_SECONDS
        restarts = 0
        while True:
            try:
                self.context = resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
                break
            except Exception as error:
                if ended_unreaped(self.process.pid, 0):
                    self.end_group()
                    code = self.process.wait()
                    # A new profile makes the office ask for a restart, as its own launcher would do.
                    if code in RESTART_CODES and restarts < 3 and time.monotonic() < deadline:
                        restarts += 1
                        self.launch(arguments, environment)
                        log("office restarted: pid %d" % self.process.pid)
                        continue
                    raise BridgeError("the office ended before it accepted a connection (exit code %d)" % code)
                if time.monotonic() > deadline:
                    raise BridgeError("no connection to the office within %d s: %s" % (CONNECT_SECONDS, error))
                time.sleep(0.1)
        self.desktop = self.service("com.sun.star.frame.Desktop")

    def launch(self, arguments, environment):
        try:
            self.process = subprocess.Popen(arguments, env=environment, stdin=subprocess.DEVNULL,
                                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                            preexec_fn=parent_death_kill, close_fds=True)
        except OSError as error:
            raise OfficeMissing("%s: %s" % (arguments[0], error.strerror))

    def end_group(self):
        """Kills what is left of the office's process group; only while its leader is not reaped, so that the
        group's id still names the processes this bridge started."""
        if self.process is not None and self.process.returncode is None:
            try:
                os.killpg(self.process.pid, signal.SIGKILL)
            except OSError:
                pass

    def service(self, name):
        return self.context.ServiceManager.createInstanceWithContext(name, self.context)

    def stop(self):
        """Closes the document, ends the office and removes the private folder."""
        try:
            self.close_document()
        except Exception as error:
            log("closing the document failed: %s" % error)
        if self.process is not None:
            if self.desktop is not None and not ended_unreaped(self.process.pid, 0):
                try:
                    self.desktop.terminate()
                except Exception:
                    pass  # the connection goes with the office
            if self.process.returncode is None and not ended_unreaped(self.process.pid, TERMINATE_SECONDS):
                log("the office did not end within %d s: killing pid %d" % (TERMINATE_SECONDS, self.process.pid))
            # The office's own children share its group.
            self.end_group()
            self.process.wait()
            log("office ended")
        self.process = None
        self.context = self.desktop = None
        if self.folder:
            shutil.rmtree(self.folder, ignore_errors=True)
            self.folder = None
        # The pipes before the bound sockets: an office that starts in between binds a pipe this listing does not
        # hold; the other order would find its new pipe here but not among the older bound sockets and remove it.
        pipes = office_pipes()
        bound = bound_sockets()
        for name in pipes - self.pipes_before:
            path = "/tmp/" + name
            if path not in bound:
                try:
                    os.remove(path)
                except OSError:
                    pass

    # -- the document

    def load_arguments(self):
        # No macro ever runs and no link is updated, whatever the document says.
        return property_values((("Hidden", True), ("MacroExecutionMode", 0), ("UpdateDocMode", 0)))

    def open(self, path, sheet):
        self.start()
        if self.document is not None:
            raise BridgeError("a document is open")
        if path and os.path.exists(path):
            url = file_url(path)
            create = False
        else:
            url = "private:factory/scalc"
            create = bool(path)
        log("load %s Hidden=True MacroExecutionMode=0 UpdateDocMode=0" % url)
        document = self.desktop.loadComponentFromURL(url, "_blank", 0, self.load_arguments())
        if document is None or not hasattr(document, "Sheets"):
            if document is not None:
                try:
                    document.close(True)
                except Exception:
                    pass
            raise BridgeError("not a spreadsheet: %s" % (path or url))
        self.document = document
        if create:
            self.store_as(path)
        self.select_index(sheet - 1)
        return {"sheet": self.sheet.Name, "office_pid": self.process.pid, "folder": self.folder}

    def require_document(self):
        if self.document is None:
            raise BridgeError("no document is open")
        return self.document

    def close_document(self):
        if self.document is not None:
            document, self.document, self.sheet = self.document, None, None
            try:
                document.close(True)
            except Exception:
                document.dispose()

    def select_index(self, index):
        sheets = self.require_document().Sheets
        if index < 0 or index >= sheets.Count:
            raise BridgeError("IndexOutOfBoundsException: sheet %d of %d" % (index + 1, sheets.Count))
        self.sheet = sheets.getByIndex(index)

    def select_name(self, name):
        document = self.require_document()
        sheet = document.Sheets.getByName(name)
        document.getCurrentController().setActiveSheet(sheet)
        self.sheet = sheet

    def delete_index(self, index):
        sheets = self.require_document().Sheets
        name = sheets.getByIndex(index).Name
        current = self.sheet.Name if self.sheet is not None else None
        sheets.removeByName(name)
        if current == name:
            self.sheet = sheets.getByIndex(0) if sheets.Count > 0 else None

    def cell(self, request):
        if self.sheet is None:
            raise BridgeError("no sheet is open")
        return self.sheet.getCellByPosition(int(request["col"]), int(request["row"]))

    def set_properties(self, target, properties):
        import uno
        for name, value in properties.items():
            if name in ENUM_PROPERTIES:
                value = uno.Enum(ENUM_PROPERTIES[name], value)
            if name in ("Width", "Height"):
                value = int(round(value))
            try:
                target.setPropertyValue(name, value)
            except Exception:
                if name == "ParaAdjust" and value in PARAGRAPH_ADJUST:
                    target.setPropertyValue(name, uno.Enum("com.sun.star.style.ParagraphAdjust",
                                                           PARAGRAPH_ADJUST[value]))
                else:
                    raise

    def number_format(self, cell, request):
        if "key" in request:
            cell.NumberFormat = int(request["key"])
            return
        from com.sun.star.lang import Locale
        formats = self.require_document().NumberFormats
        locale = Locale("en", "US", "")
        key = formats.queryKey(request["code"], locale, False)
        if key == -1:
            key = formats.addNew(request["code"], locale)
        cell.NumberFormat = key

    def dispatch(self, command, arguments):
        frame = self.require_document().getCurrentController().getFrame()
        self.service("com.sun.star.frame.DispatchHelper").executeDispatch(frame, command, "", 0,
                                                                          property_values(arguments.items()))

    def used_area(self):
        if self.sheet is None:
            raise BridgeError("no sheet is open")
        cursor = self.sheet.createCursorByRange(self.sheet.getCellByPosition(0, 0))
        cursor.gotoEndOfUsedArea(True)
        address = cursor.getRangeAddress()
        return {"rows": address.EndRow + 1, "cols": address.EndColumn + 1}

    def sheet_number(self):
        sheets = self.require_document().Sheets
        for index in range(sheets.Count):
            if sheets.getByIndex(index).Name == self.sheet.Name:
                return index + 1
        raise BridgeError("the current sheet is gone")

    def snapshot(self):
        """The current sheet's used area as CSV text, each cell as shown."""
        area = self.used_area()
        folder = tempfile.mkdtemp(prefix="snapshot-", dir=self.folder)
        try:
            arguments = property_values((("FilterName", "Text - txt - csv (StarCalc)"),
                                         ("FilterOptions", SNAPSHOT_OPTIONS % self.sheet_number())))
            self.require_document().storeToURL(file_url(os.path.join(folder, "sheet.csv")), arguments)
            names = sorted(os.listdir(folder))
            if not names:
                raise BridgeError("the sheet's text export wrote no file")
            with open(os.path.join(folder, names[0]), "rb") as exported:
                text = exported.read().decode("utf-8", "replace")
        finally:
            shutil.rmtree(folder, ignore_errors=True)
        area["csv"] = text
        area["values"] = self.typed_values(area["rows"], area["cols"])
        return area

    def typed_values(self, rows, cols):
        """The used area's cells as they are held, not as shown, row by row: null for an empty cell, a text, a
        number, or for a number shown as a date or time {"v": days since 1899-12-30, "k": "date", "time" or
        "datetime"}; a formula gives its result, an error {"k": "error"}."""
        document = self.require_document()
        cells = self.sheet.getCellRangeByPosition(0, 0, cols - 1, rows - 1)
        data = cells.getDataArray()
        formats = document.NumberFormats
        kinds = {}
        timed = {}
        parts = cells.getCellFormatRanges()
        for index in range(parts.getCount()):
            part = parts.getByIndex(index)
            key = part.NumberFormat
            if key not in kinds:
                kinds[key] = DATE_KINDS.get(formats.getByKey(key).Type & NUMBER_FORMAT_DATETIME)
            if kinds[key]:
                address = part.getRangeAddress()
                for row in range(address.StartRow, address.EndRow + 1):
                    for col in range(address.StartColumn, address.EndColumn + 1):
                        timed[(row, col)] = kinds[key]
        # The document counts days from its own null date (1904-01-01 in some files).
        null = document.NullDate
        shift = (datetime.date(null.Year, null.Month, null.Day) - datetime.date(1899, 12, 30)).days
        values = []
        for row, line in enumerate(data):
            out = []
            for col, value in enumerate(line):
                if value is None or (isinstance(value, float) and not math.isfinite(value)):
                    out.append({"k": "error"})
                elif isinstance(value, float):
                    kind = timed.get((row, col))
                    out.append({"v": value + shift, "k": kind} if kind else value)
                else:
                    out.append(value if value != "" else None)
            values.append(out)
        return values

    def store_arguments(self, path):
        extension = os.path.splitext(path)[1].lower()
        return property_values((("FilterName", STORE_FILTERS.get(extension, "calc8")), ("Overwrite", True)))

    def store_as(self, path):
        self.require_document().storeAsURL(file_url(path), self.store_arguments(path))

    # -- requests

    def handle(self, request):
        op = request.get("op")
        if op == "open":
            return self.open(request.get("path", ""), int(request.get("sheet", 1)))
        if op == "close":
            self.close_document()
            return None
        if op == "sheet_index":
            self.select_index(int(request["index"]))
            return self.sheet.Name
        if op == "sheet_name":
            self.select_name(request["name"])
            return self.sheet.Name
        if op == "delete_sheet":
            self.delete_index(int(request["index"]))
            return None
        if op == "current_sheet":
            return self.sheet.Name if self.sheet is not None else ""
        if op == "set_string":
            self.cell(request).setString(request["text"])
            return None
        if op == "set_value":
            self.cell(request).setValue(float(request["value"]))
            return None
        if op == "get_string":
            return self.cell(request).getString()
        if op == "cell_format":
            self.number_format(self.cell(request), request)
            return None
        if op == "cell_props":
            self.set_properties(self.cell(request), request["props"])
            return None
        if op == "text_props":
            self.set_properties(self.cell(request).getText().createTextCursor(), request["props"])
            return None
        if op == "column_props":
            self.set_properties(self.sheet.getColumns().getByIndex(int(request["col"])), request["props"])
            return None
        if op == "row_props":
            self.set_properties(self.sheet.getRows().getByIndex(int(request["row"])), request["props"])
            return None
        if op == "dispatch":
            self.dispatch(request["command"], request.get("args", {}))
            return None
        if op == "used_area":
            return self.used_area()
        if op == "snapshot":
            return self.snapshot()
        if op == "store":
            self.require_document().store()
            return None
        if op == "store_as":
            self.store_as(request["path"])
            return None
        raise BridgeError("unknown request: %s" % op)


def error_text(error):
    """The office's own message where it gives one."""
    message = getattr(error, "Message", None)
    if message:
        return message
    text = str(error)
    return text if text else type(error).__name__


def main():
    # The protocol is UTF-8 whatever the locale says.
    sys.stdin.reconfigure(encoding="utf-8")
    sys.stdout.reconfigure(encoding="utf-8")
    sys.stderr.reconfigure(encoding="utf-8", errors="replace")
    office = Office()
    # A polite end (SIGTERM, SIGHUP) ends the office too; SIGKILL is what the parent-death signal is for.
    for number in (signal.SIGTERM, signal.SIGHUP):
        signal.signal(number, lambda *_: sys.exit(1))
    try:
        for line in sys.stdin:
            if not line.strip():
                continue
            try:
                request = json.loads(line)
                answer = {"ok": True, "result": office.handle(request)}
            except Exception as error:
                log("request failed: %s" % error_text(error))
                answer = {"ok": False, "error": error_text(error)}
                if isinstance(error, OfficeMissing):
                    answer["missing"] = True
            sys.stdout.write(json.dumps(answer, ensure_ascii=False) + "\n")
            sys.stdout.flush()
    finally:
        office.stop()


if __name__ == "__main__":
    main()
