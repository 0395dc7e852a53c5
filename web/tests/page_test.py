#!/usr/bin/python3
"""The page in Debian's chromium, headless, driven through chromium-driver:
the worked example typed in gives the golden report, a bad field its warning,
the extras their block, the picture the patient's line and the interval on
the tests' axes,
"Speichern" the desktop's bytes; the control figures and the extras choice
survive a reload; a case series gives talvern-cli's table and reports; and
no request leaves the page.

Environment: TALVERN_PAGE (build/web/talvern.html), GOLDEN_DIR, TALVERN_CLI
(the native talvern-cli), TALVERN_TEST_DATA (this folder).
"""

import csv
import functools
import io
import http.server
import json
import os
import re
import shutil
import subprocess
import tempfile
import threading
import time
import unittest
from pathlib import Path
from statistics import NormalDist

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select, WebDriverWait

PAGE = Path(os.environ["TALVERN_PAGE"]).resolve()
GOLDEN = Path(os.environ["GOLDEN_DIR"])
CLI = os.environ["TALVERN_CLI"]
DATA = Path(os.environ.get("TALVERN_TEST_DATA", Path(__file__).parent))

WORKED_EXAMPLE = ["100", "15", "100", "15", "0.5", "20", "60", "100"]
FIELD_IDS = ["txtInput1", "txtInput2", "txtInput3", "txtInput4", "txtInput5", "txtInput6", "txtInput7", "txtinput8"]


def golden(name):
    return (GOLDEN / name).read_text(encoding="utf-8")


def desktop_bytes(text):
    """A saved result file: Windows-1252, CR LF."""
    return text.replace("\n", "\r\n").encode("cp1252")


NUMBER = re.compile(r"-?\d+(?:\.\d+)?(?:e[-+]?\d+)?")


def assert_same_figures(case, expected, actual):
    """Equal texts, numbers allowed to differ in their last digits: for the
    power tables, whose figures are computed in the extended type (64 bits
    natively, 113 in the page) and rounded to double at the end (see
    module.test.js)."""
    case.assertEqual(NUMBER.sub("#", actual), NUMBER.sub("#", expected))
    for e, a in zip(NUMBER.findall(expected), NUMBER.findall(actual)):
        if e != a:
            x, y = float(e), float(a)
            case.assertLessEqual(abs(x - y), 1e-11 * max(abs(x), abs(y)) + 1e-13, f"{e} against {a}")


class Quiet_handler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


class Page_test(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.profile = tempfile.mkdtemp(prefix="talvern-chromium-")
        cls.downloads = tempfile.mkdtemp(prefix="talvern-downloads-")
        options = webdriver.ChromeOptions()
        options.binary_location = "/usr/bin/chromium"
        for flag in ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update", "--disable-sync",
                     "--disable-dev-shm-usage", "--window-size=1024,600",
                     f"--user-data-dir={cls.profile}"]:
            options.add_argument(flag)
        options.set_capability("goog:loggingPrefs", {"performance": "ALL"})
        cls.driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
        cls.driver.set_script_timeout(600)
        cls.driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                                   {"behavior": "allow", "downloadPath": cls.downloads})
        # German number formats, as for a German browser.
        cls.driver.execute_cdp_cmd("Emulation.setLocaleOverride", {"locale": "de-DE"})
        # What the browser loaded for itself before the page (its start page).
        cls.driver.get_log("performance")
        cls.requests = []
        cls.page_addresses = {PAGE.as_uri()}

    @classmethod
    def tearDownClass(cls):
        cls.collect_requests()
        outside = [url for url in cls.requests if url not in cls.page_addresses and not url.startswith("blob:")]
        cls.driver.quit()
        shutil.rmtree(cls.profile, ignore_errors=True)
        shutil.rmtree(cls.downloads, ignore_errors=True)
        # Checked here, after every other test has run in the same browser.
        assert outside == [], f"requests left the page: {outside}"
        print(f"network log: {len(cls.requests)} requests, all to the page itself or its own blobs")

    @classmethod
    def collect_requests(cls):
        for entry in cls.driver.get_log("performance"):
            message = json.loads(entry["message"])["message"]
            if message["method"] == "Network.requestWillBeSent":
                cls.requests.append(message["params"]["request"]["url"])

    def open_page(self, clear_storage=True):
        driver = self.driver
        driver.get(PAGE.as_uri())
        if clear_storage:
            driver.execute_script("localStorage.clear(); sessionStorage.clear()")
            driver.get(PAGE.as_uri())
        WebDriverWait(driver, 30).until(lambda d: d.execute_script("return document.body.dataset.ready === 'true'"))

    def set_locale(self, locale):
        self.driver.execute_cdp_cmd("Emulation.setLocaleOverride", {})
        self.driver.execute_cdp_cmd("Emulation.setLocaleOverride", {"locale": locale})

    def field(self, k):
        return self.driver.find_element(By.ID, FIELD_IDS[k])

    def type_fields(self, texts):
        for k, text in enumerate(texts):
            field = self.field(k)
            field.send_keys(Keys.CONTROL, "a")
            field.send_keys(Keys.BACKSPACE)
            field.send_keys(text)

    def compute(self):
        self.driver.find_element(By.ID, "cmdCompute").click()

    def reports(self):
        return [e.text for e in self.driver.find_elements(By.CSS_SELECTOR, "#reports .report-text")]

    def report_text(self, index=-1):
        # textContent keeps the blanks that .text would trim.
        return self.driver.execute_script(
            "const r = document.querySelectorAll('#reports .report-text'); return r[r.length - 1 + arguments[0] + 1].textContent;",
            index if index < 0 else index - len(self.reports()))

    def warnings(self):
        return self.driver.find_element(By.ID, "warnings").get_attribute("textContent")

    def wait_for_download(self, name, timeout=60):
        path = Path(self.downloads) / name
        deadline = time.time() + timeout
        while time.time() < deadline:
            if path.exists() and not Path(str(path) + ".crdownload").exists():
                return path.read_bytes()
            time.sleep(0.2)
        self.fail(f"{name} was not downloaded")

    # ------------------------------------------------------------ worksheet

    def test_worked_example_gives_the_golden_report(self):
        self.open_page()
        self.type_fields(WORKED_EXAMPLE)
        self.compute()
        self.assertEqual(self.report_text() + "\n", golden("worked_example_y100_revised_comma.txt"))
        self.assertEqual(self.warnings(), "")
        timings = self.driver.execute_script("return window.talvernTimings")
        print(f"module ready {timings['moduleReady']:.0f} ms after the page's script started; "
              f"worked example computed in {timings['lastCompute']:.1f} ms")

    def test_bad_fields_show_the_worksheet_warnings(self):
        self.open_page()
        cases = [
            ("a letter typed", 0, "1a", "EINGABE FEHLER\n\nBitte geben Sie nur numerische Daten ein.", "1"),
            ("seven characters", 1, "1234567", "Maximum length of input is 6 characters.", "123456"),
        ]
        for name, k, typed, warning, kept in cases:
            with self.subTest(name):
                self.field(k).send_keys(typed)
                self.assertEqual(self.warnings(), warning)
                self.assertEqual(self.field(k).get_attribute("value"), kept)
                self.field(k).clear()
        texts = list(WORKED_EXAMPLE)
        texts[4] = "1"
        self.type_fields(texts)
        self.compute()
        self.assertIn("EINGABE FEHLER\n(  Korrelation zwischen Test X und Y der normativen Gruppe:  1,000  )", self.warnings())
        self.assertEqual(self.driver.switch_to.active_element.get_attribute("id"), "txtInput5")
        self.assertEqual(self.reports(), [])

    def field_state(self, k):
        """What the user sees of field k: its text, whether it is marked,
        the note beside it, and the frame's width and colour."""
        return self.driver.execute_script("""
            const field = document.getElementById(arguments[0]);
            const note = document.getElementById(arguments[0] + '-note');
            const style = getComputedStyle(field);
            return {value: field.value, marked: field.getAttribute('aria-invalid') === 'true',
                    note: note.offsetParent ? note.textContent : '', describedBy: field.getAttribute('aria-describedby'),
                    frame: style.borderTopWidth + ' ' + style.borderTopColor};""", FIELD_IDS[k])

    def test_refused_keys_mark_the_field_and_hold_back_the_computation(self):
        """A refused key, a seventh character or a lone sign or point marks
        its field; "Berechnen" then computes nothing until the field is
        corrected by deleting or replacing characters."""
        cases = [
            # name, field, keys typed, text kept, words of the note, keys that correct it, text then
            ("decimal comma typed on", 6, "60,5", "605", "60.5, nicht 60,5", [Keys.BACKSPACE, ".5"], "60.5"),
            ("a letter", 0, "1o0", "10", "„o“ wurde nicht angenommen", [Keys.CONTROL + "a", "100"], "100"),
            ("seventh and eighth character", 5, "200000", "200000", "Mehr als 6 Zeichen", [Keys.BACKSPACE * 4], "20"),
            ("lone minus sign", 7, "-", "-", "Nur ein Vorzeichen oder Punkt", [Keys.BACKSPACE, "100"], "100"),
            ("lone point", 7, ".", ".", "Nur ein Vorzeichen oder Punkt", [Keys.BACKSPACE, "100"], "100"),
        ]
        self.open_page()
        for name, k, typed, kept, note, correction, corrected in cases:
            with self.subTest(name):
                texts = list(WORKED_EXAMPLE)
                texts[k] = ""
                self.type_fields(texts)
                self.field(k).send_keys(typed)
                if name.startswith("seventh"):
                    self.field(k).send_keys("78")
                self.compute()
                state = self.field_state(k)
                self.assertEqual(state["value"], kept)
                self.assertTrue(state["marked"])
                self.assertIn(note, state["note"])
                self.assertEqual(state["describedBy"], FIELD_IDS[k] + "-note")
                self.assertEqual(state["frame"], "3px rgb(160, 0, 0)")
                self.assertEqual(self.reports(), [])
                self.assertIn("Nicht berechnet", self.warnings())
                self.assertEqual(self.driver.switch_to.active_element.get_attribute("id"), FIELD_IDS[k])
                for keys in correction:
                    self.field(k).send_keys(keys)
                state = self.field_state(k)
                self.assertEqual(state["value"], corrected)
                self.assertFalse(state["marked"])
                self.assertEqual(state["note"], "")
                self.compute()
                self.assertEqual(len(self.reports()), 1)
                self.driver.find_element(By.ID, "cmdClearResults").click()
        # Every field at fault is marked, not only the first; "Daten löschen"
        # takes the marks away with the texts.
        self.field(7).clear()
        self.field(0).send_keys(",")
        self.field(7).send_keys("-")
        self.compute()
        self.assertEqual([self.field_state(k)["marked"] for k in (0, 7)], [True, True])
        self.driver.find_element(By.ID, "btnclearData").click()
        self.assertEqual([self.field_state(k)["marked"] for k in (0, 7)], [False, False])

    def paste(self, k, text):
        """Pastes text into field k through the clipboard and Ctrl+V."""
        self.driver.execute_cdp_cmd("Browser.grantPermissions", {"permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})
        self.driver.execute_async_script("navigator.clipboard.writeText(arguments[0]).then(arguments[1], arguments[1])", text)
        self.field(k).send_keys(Keys.CONTROL, "v")

    def test_paste_is_taken_when_it_is_a_number(self):
        cases = [
            # name, text before, pasted, text kept, words of the note (None: not marked)
            ("a number", "", "60.5", "60.5", None),
            ("a spreadsheet cell with its line end", "", "-12.25\r\n", "-12.25", None),
            ("a decimal comma", "", "60,5", "", "keine Zahl"),
            ("a word", "", "sechzig", "", "keine Zahl"),
            ("a second minus sign", "5", "-3", "5", "keine Zahl"),
            ("too long", "", "1234.567", "", "Mehr als 6 Zeichen"),
        ]
        self.open_page()
        for name, before, pasted, kept, note in cases:
            with self.subTest(name):
                self.field(6).clear()
                self.field(6).send_keys(before)
                self.paste(6, pasted)
                state = self.field_state(6)
                self.assertEqual(state["value"], kept)
                self.assertEqual(state["marked"], note is not None)
                self.assertIn(note or "", state["note"])
                self.field(6).send_keys(Keys.CONTROL, "a")
                self.field(6).send_keys(Keys.BACKSPACE)

    def test_enter_in_a_field_computes(self):
        self.open_page()
        self.driver.execute_script(
            "window.beeps = 0; const tone = AudioContext.prototype.createOscillator;"
            "AudioContext.prototype.createOscillator = function () { ++window.beeps; return tone.call(this); };")
        self.type_fields(WORKED_EXAMPLE)
        self.field(7).send_keys(Keys.ENTER)
        self.assertEqual(self.report_text() + "\n", golden("worked_example_y100_revised_comma.txt"))
        self.field(3).send_keys(Keys.ENTER)
        self.assertEqual(len(self.reports()), 2)
        self.assertEqual(self.driver.execute_script("return window.beeps"), 0)
        self.assertEqual(self.field(7).get_attribute("value"), "100")

    def test_reports_survive_a_reload_of_the_tab(self):
        self.open_page()
        self.type_fields(WORKED_EXAMPLE)
        self.compute()
        self.field(7).send_keys(Keys.CONTROL, "a")
        self.field(7).send_keys("70")
        self.driver.find_element(By.ID, "RadioButton2").click()
        self.compute()
        before = [self.report_text(k) for k in range(2)]
        pictures = self.driver.execute_script("return [...document.querySelectorAll('#reports svg')].map((s) => s.outerHTML)")
        self.open_page(clear_storage=False)
        self.assertEqual([self.report_text(k) for k in range(2)], before)
        self.assertEqual(self.driver.execute_script("return [...document.querySelectorAll('#reports svg')].map((s) => s.outerHTML)"),
                         pictures)
        self.assertEqual(self.driver.find_element(By.ID, "reportsStatus").text, "2 Berichte dieser Sitzung wurden wiederhergestellt.")
        self.driver.find_element(By.ID, "cmdSaveOutput").click()
        expected = golden("worked_example_y100_revised_comma.txt") + "-" * 63 + "\n" + golden("worked_example_y70_unstandardized_comma.txt")
        self.assertEqual(self.wait_for_download("results.txt"), desktop_bytes(expected))
        (Path(self.downloads) / "results.txt").unlink()
        self.driver.find_element(By.ID, "cmdClearResults").click()
        self.open_page(clear_storage=False)
        self.assertEqual(self.reports(), [])
        # A browser that keeps nothing: the report comes with a warning, and
        # leaving the page asks first.
        self.driver.execute_script("Storage.prototype.setItem = () => { throw new DOMException('full', 'QuotaExceededError'); }")
        self.type_fields(WORKED_EXAMPLE)
        self.compute()
        self.assertEqual(len(self.reports()), 1)
        self.assertIn("Die Berichte konnten im Browser nicht zwischengespeichert werden", self.warnings())
        self.assertTrue(self.driver.execute_script(
            "const asks = typeof window.onbeforeunload === 'function'; window.onbeforeunload = null; return asks"))

    def test_panels_of_unchosen_sources_are_hidden(self):
        self.open_page()
        driver = self.driver
        cases = [
            ("series, raw scores", "controlRaw", ["rawPanel", "columnsPanel"], ["figuresPanel", "normsPanel"]),
            ("series, norms", "controlNorms", ["normsPanel", "columnsPanel"], ["figuresPanel", "rawPanel"]),
            ("series, figures", "controlFigures", ["figuresPanel"], ["rawPanel", "normsPanel", "columnsPanel"]),
            ("deficit, raw scores", "deficitRaw", ["deficitRawPanel"], ["deficitFiguresPanel", "deficitNormsPanel"]),
            ("deficit, norms", "deficitNorms", ["deficitNormsPanel"], ["deficitFiguresPanel", "deficitRawPanel"]),
        ]
        for name, radio, shown, hidden in cases:
            with self.subTest(name):
                driver.find_element(By.ID, radio).click()
                for id in shown:
                    self.assertTrue(driver.find_element(By.ID, id).is_displayed(), id)
                for id in hidden:
                    self.assertFalse(driver.find_element(By.ID, id).is_displayed(), id)

    def test_extras_block_and_choice_survive_a_reload(self):
        self.open_page()
        self.driver.find_element(By.ID, "mnuAppendExtras").click()
        self.type_fields(WORKED_EXAMPLE)
        self.driver.find_element(By.ID, "RadioButton2").click()
        self.compute()
        self.assertEqual(self.report_text() + "\n", golden("worked_example_y100_unstandardized_comma_extras.txt"))
        self.open_page(clear_storage=False)
        self.assertTrue(self.driver.find_element(By.ID, "mnuAppendExtras").is_selected())
        self.assertEqual([self.field(k).get_attribute("value") for k in range(8)],
                         ["100", "15", "100", "15", "0.5", "20", "", ""])
        self.assertEqual(self.driver.switch_to.active_element.get_attribute("id"), "txtInput7")
        self.driver.find_element(By.ID, "btnclearData").click()
        self.open_page(clear_storage=False)
        self.assertEqual([self.field(k).get_attribute("value") for k in range(8)], [""] * 8)

    def picture(self):
        """The last report's picture: its panels' figures, in the tests'
        units and in the canvas's, as the page drew them."""
        return self.driver.execute_script("""
            const svgs = document.querySelectorAll('#reports svg');
            const svg = svgs[svgs.length - 1];
            const number = (e, name) => e ? parseFloat(e.getAttribute(name)) : null;
            const panels = [...svg.querySelectorAll('g.panel')].map((g) => {
              const bar = g.querySelector('rect.interval');
              const area = g.querySelector('path.interval-area');
              const xs = area ? area.getAttribute('d').match(/-?[0-9.]+(?=,)/g).map(parseFloat) : [];
              return {
                name: g.dataset.panel, lowest: +g.dataset.lowest, highest: +g.dataset.highest,
                left: +g.dataset.left, right: +g.dataset.right,
                patient: number(g.querySelector('line.patient'), 'x1'),
                mean: number(g.querySelector('line.mean'), 'x1'),
                bar: bar ? [number(bar, 'x'), number(bar, 'x') + number(bar, 'width')] : null,
                area: area ? [Math.min(...xs), Math.max(...xs)] : null,
                ticks: [...g.querySelectorAll('text.tick-label')].map((t) => t.textContent),
              };
            });
            const labels = (svg.getAttribute('aria-labelledby') || '').split(' ').map((id) => document.getElementById(id));
            const paints = [...svg.querySelectorAll('[fill], [stroke]')].flatMap((e) => [e.getAttribute('fill'), e.getAttribute('stroke')]);
            return {
              panels, caption: svg.querySelector('text.caption').textContent,
              labels: labels.map((e) => e ? e.tagName + ':' + e.textContent : null),
              paints: [...new Set(paints.filter((p) => p && p !== 'none'))],
            };""")

    def test_picture_marks_the_patient_and_the_interval_on_the_tests_axes(self):
        """Each panel's axis is the controls' mean +- 4 SD, widened to show
        the patient with half an SD to spare; the patient's line stands at
        their score (the discrepancy's at D or zX - zY), and the interval's
        bar and area between mean + SD * z of the report's limits (a limit
        printed as 0 or 100 % lies at or beyond 6.5 SD: the bar then runs off
        the axis's end; far out, where the extras' Z-CC interval gives it)."""
        limits_pattern = re.compile(r"(\d+,\d+)% \(95% CI = (\d+,\d+)% to (\d+,\d+)% \)")
        cases = [
            ("worked example, unstandardized", 60, 100, True),
            ("above the mean: the discrepancy's interval mirrored", 131, 100, True),
            ("far below on X", -120, 100, True),
            ("revised standardized: no interval on the discrepancy", 60, 100, False),
        ]
        self.open_page()
        for name, x, y, unstandardized in cases:
            with self.subTest(name):
                self.type_fields(WORKED_EXAMPLE[:6] + [str(x), str(y)])
                self.driver.find_element(By.ID, "RadioButton2" if unstandardized else "RadioButton1").click()
                self.compute()
                found = [[float(t.replace(",", ".")) for t in m] for m in limits_pattern.findall(self.report_text())]
                picture = self.picture()
                panels = {p["name"]: p for p in picture["panels"]}
                self.assertEqual(list(panels), ["x", "y", "difference"])
                # Discrepancies among the controls: SD sqrt(15^2 + 15^2 - 2 .5 15 15) = 15 in points,
                # sqrt(2 - 2 .5) = 1 in standard scores.
                D = (x - 100) - (y - 100)
                shown = [("x", 100, 15, x, found[-2], False), ("y", 100, 15, y, found[-1], False),
                         ("difference", 0, 15, D, found[0], D > 0) if unstandardized
                         else ("difference", 0, 1, D / 15, None, False)]
                for panel_name, mean, sd, patient, limits, mirrored in shown:
                    panel = panels[panel_name]
                    lowest, highest = min(mean - 4 * sd, patient - sd / 2), max(mean + 4 * sd, patient + sd / 2)
                    self.assertAlmostEqual(panel["lowest"], lowest, places=9, msg=panel_name)
                    self.assertAlmostEqual(panel["highest"], highest, places=9, msg=panel_name)

                    def column(value):
                        value = min(max(value, lowest), highest)
                        return panel["left"] + (value - lowest) / (highest - lowest) * (panel["right"] - panel["left"])

                    self.assertAlmostEqual(panel["patient"], column(patient), places=6, msg=panel_name)
                    self.assertAlmostEqual(panel["mean"], column(mean), delta=1e-3, msg=panel_name)
                    if limits is None:
                        self.assertIsNone(panel["bar"], panel_name)
                        continue
                    # The limits as scores: the percentage's normal quantile, z = delta / sqrt(n), with
                    # its rounding in the report's sixth decimal as a tolerance, and a fiftieth of a
                    # unit more: the core's normal integral is accurate to about 1e-6 only.
                    standard = NormalDist()
                    ends = []
                    for percent in limits[1:]:
                        if percent in (0, 100):
                            ends.append(None)
                            continue
                        z = standard.inv_cdf(percent / 100)
                        ends.append((z, 5e-9 / standard.pdf(z)))
                    if mirrored:
                        ends = [None if e is None else (-e[0], e[1]) for e in reversed(ends)]
                    # The outer limit: the one beyond the patient, seen from the mean.
                    outer = (1 if mirrored else 0) if panel_name == "difference" else (0 if patient < mean else 1)
                    expected = []
                    for k, end in enumerate(ends):
                        if end is None and k == outer:
                            expected.append(("outer", column(lowest if k == 0 else highest)))
                        elif end is None:
                            # At or beyond the cut-off, on the patient's side.
                            expected.append(("inner", column(mean + (6.5 if outer == 1 else -6.5) * sd)))
                        else:
                            z, tolerance = end
                            expected.append(("at", column(mean + sd * z), sd * tolerance))
                    for drawn in [panel["bar"], panel["area"]]:
                        for k, (edge, expect) in enumerate(zip(drawn, expected)):
                            message = f"{panel_name} edge {k}: {edge} against {expect}"
                            if expect[0] == "at":
                                self.assertAlmostEqual(edge, expect[1], delta=0.02 + expect[2] * (panel["right"] - panel["left"]) / (highest - lowest),
                                                       msg=message)
                            elif expect[0] == "outer":
                                self.assertAlmostEqual(edge, expect[1], delta=0.002, msg=message)
                            else:
                                self.assertTrue(edge >= expect[1] - 0.002 if k == 0 else edge <= expect[1] + 0.002, message)
        # The worked example's X axis: ticks every 20 points; greys only; the figures as text.
        self.type_fields(WORKED_EXAMPLE)
        self.driver.find_element(By.ID, "memoComments").send_keys("  Patient K. M., 54 J.\n\nNachuntersuchung")
        self.driver.find_element(By.ID, "RadioButton2").click()
        self.compute()
        picture = self.picture()
        self.assertEqual(picture["panels"][0]["ticks"], ["40", "60", "80", "100", "120", "140", "160"])
        self.assertEqual(picture["caption"], f"Bericht {len(cases) + 1}: Patient K. M., 54 J. / Nachuntersuchung")
        for paint in picture["paints"]:
            channels = re.fullmatch(r"rgb\((\d+),(\d+),(\d+)\)", paint)
            self.assertTrue(paint in ("#000", "#fff") or channels and len(set(channels.groups())) == 1, paint)
        title, description = picture["labels"]
        self.assertTrue(title.startswith("title:Bericht"), title)
        self.assertIn("Test X: Kontrollen und Patient: Patient 60,00; Kontrollen darunter 0,87 % (95 %: 0,02 % bis 4,36 %)", description)
        self.assertIn("Intervall auf der Achse: 45,89 bis 74,34", description)
        # Far below, where the percentages print as 0: the limits lie where
        # the extras' Z-CC interval puts them (the same noncentrality limits
        # divided by sqrt(n)), the inner one well beyond the 6.5 SD cut-off,
        # the outer one off the axis's end.
        self.driver.find_element(By.ID, "mnuAppendExtras").click()
        try:
            self.type_fields(WORKED_EXAMPLE[:6] + ["-120", "100"])
            self.compute()
            zcc = re.search(r"Z-CC im Test X = (-?\d+,\d+) \(95% CI = (-?\d+,\d+) to (-?\d+,\d+)\)", self.report_text())
            lower, upper = (float(t.replace(",", ".")) for t in zcc.groups()[1:])
            self.assertLess(upper, -6.5)
            panel = self.picture()["panels"][0]
            lowest, highest = panel["lowest"], panel["highest"]
            self.assertLess(100 + 15 * lower, lowest)
            per_point = (panel["right"] - panel["left"]) / (highest - lowest)
            for drawn in [panel["bar"], panel["area"]]:
                self.assertAlmostEqual(drawn[0], panel["left"], delta=0.002)
                # Z-CC is printed to three decimals.
                self.assertAlmostEqual(drawn[1], panel["left"] + (100 + 15 * upper - lowest) * per_point,
                                       delta=0.002 + 15 * 0.0005 * per_point)
        finally:
            self.driver.find_element(By.ID, "mnuAppendExtras").click()

    def test_saved_file_has_the_desktop_bytes(self):
        self.open_page()
        self.type_fields(WORKED_EXAMPLE)
        self.compute()
        self.field(7).send_keys(Keys.CONTROL, "a")
        self.field(7).send_keys("70")
        self.compute()
        self.driver.find_element(By.ID, "cmdSaveOutput").click()
        saved = self.wait_for_download("results.txt")
        expected = golden("worked_example_y100_revised_comma.txt") + "-" * 63 + "\n" + golden("worked_example_y70_revised_comma.txt")
        self.assertEqual(saved, desktop_bytes(expected))
        (Path(self.downloads) / "results.txt").unlink()

    def test_page_works_served_over_http(self):
        handler = functools.partial(Quiet_handler, directory=str(PAGE.parent))
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        try:
            address = f"http://127.0.0.1:{server.server_port}/{PAGE.name}"
            self.page_addresses.add(address)
            self.driver.get(address)
            WebDriverWait(self.driver, 30).until(lambda d: d.execute_script("return document.body.dataset.ready === 'true'"))
            self.type_fields(WORKED_EXAMPLE)
            self.compute()
            self.assertEqual(self.report_text() + "\n", golden("worked_example_y100_revised_comma.txt"))
        finally:
            server.shutdown()
            server.server_close()

    # ------------------------------------------------------------ case series

    def test_case_series_equals_the_command_line_program(self):
        work = Path(tempfile.mkdtemp(prefix="talvern-series-"))
        try:
            patients = work / "patients.csv"
            rows = subprocess.run(["node", "-e", "process.stdout.write(require(process.argv[1]).randomRows(1000, 7))",
                                   str(DATA / "case_series_data.js")], check=True, capture_output=True).stdout
            patients.write_bytes(rows)
            native = subprocess.run([CLI, "--control", "100,15,100,15,0.5,20", "--report", str(work / "reports.txt"),
                                     "-o", str(work / "table.csv"), str(patients)],
                                    capture_output=True, env={**os.environ, "LC_ALL": "C"})
            self.assertEqual(native.returncode, 2)  # a few rows have a bad cell

            # The native program writes points without a German locale
            # (none is installed here), so the page runs in English.
            self.set_locale("en-US")
            self.open_page()
            driver = self.driver
            driver.find_element(By.ID, "patientsFile").send_keys(str(patients))
            driver.find_element(By.ID, "seriesReports").click()
            started = time.time()
            driver.find_element(By.ID, "seriesRun").click()
            WebDriverWait(driver, 600).until(lambda d: d.find_elements(By.CSS_SELECTOR, "#seriesDownloads button"))
            print(f"1,000-row case series in the page: {time.time() - started:.1f} s")
            self.assertIn("Einige Zeilen", driver.find_element(By.ID, "seriesStatus").text)
            self.assertEqual(driver.find_element(By.ID, "seriesProgress").get_attribute("value"), "1")
            self.assertIn("patients.csv:98:2:", driver.find_element(By.ID, "seriesMessages").get_attribute("textContent"))
            for button in driver.find_elements(By.CSS_SELECTOR, "#seriesDownloads button"):
                button.click()
            table = self.wait_for_download("patients-ergebnisse.csv").decode("latin1")
            reports = self.wait_for_download("patients-berichte.txt")
            self.assertEqual(reports, (work / "reports.txt").read_bytes())
            self.assertEqual(table, (work / "table.csv").read_bytes().decode("latin1"))
        finally:
            self.set_locale("de-DE")
            shutil.rmtree(work, ignore_errors=True)

    def test_case_series_can_be_cancelled(self):
        work = Path(tempfile.mkdtemp(prefix="talvern-series-"))
        try:
            # Distinct scores (60.000, 60.001, ...): each row does its own
            # search, so the run lasts far longer than the click; identical
            # rows would hit the per-score cache and could finish first.
            patients = work / "long.csv"
            patients.write_text("x,y\n" + "".join(f"{60 + i // 1000}.{i % 1000:03d},100\n" for i in range(20000)))
            self.open_page()
            driver = self.driver
            driver.find_element(By.ID, "patientsFile").send_keys(str(patients))
            driver.find_element(By.ID, "seriesRun").click()
            WebDriverWait(driver, 60).until(
                lambda d: float(d.find_element(By.ID, "seriesProgress").get_attribute("value")) > 0)
            driver.find_element(By.ID, "seriesCancel").click()
            self.assertEqual(driver.find_element(By.ID, "seriesStatus").text, "Abgebrochen; nichts wurde geschrieben.")
            self.assertEqual(driver.find_elements(By.CSS_SELECTOR, "#seriesDownloads button"), [])
            self.assertTrue(driver.find_element(By.ID, "seriesRun").is_enabled())
        finally:
            shutil.rmtree(work, ignore_errors=True)

    # ------------------------------------------------------------ the other forms

    def run_native(self, args):
        """talvern-cli's table for args (its -o names a file in a folder of
        its own); returns the bytes."""
        work = Path(tempfile.mkdtemp(prefix="talvern-native-"))
        try:
            subprocess.run([CLI, *args, "-o", str(work / "table")], capture_output=True, check=False,
                           env={**os.environ, "LC_ALL": "C"})
            return (work / "table").read_bytes()
        finally:
            shutil.rmtree(work, ignore_errors=True)

    def run_form(self, prefix, download):
        """Runs the form and gives the downloaded table's bytes."""
        driver = self.driver
        # Another test's download of the same name would be taken for this one's.
        (Path(self.downloads) / download).unlink(missing_ok=True)
        driver.find_element(By.ID, prefix + "Run").click()
        WebDriverWait(driver, 300).until(lambda d: d.find_elements(By.CSS_SELECTOR, f"#{prefix}Downloads button"))
        driver.find_element(By.CSS_SELECTOR, f"#{prefix}Downloads button").click()
        table = self.wait_for_download(download)
        (Path(self.downloads) / download).unlink()
        return table

    def fill(self, values):
        for id, text in values.items():
            field = self.driver.find_element(By.ID, id)
            field.clear()
            field.send_keys(text)

    def test_deficit_form_equals_the_command_line_program(self):
        examples = (DATA.parent.parent / "examples").resolve()
        cases = [
            # name, patients, controls' radio and file input, file, fields, decimal mark, download, the program's options
            ("norms with a covariate", "covariate_patients.csv", "deficitNorms", "deficitNormsFile", "memory_naming_age_norms.json",
             {"deficitTask": "memory", "deficitCovariates": "age", "deficitLevel": "0,9"}, "",
             "covariate_patients-defizit.csv",
             ["--norms", "memory_naming_age_norms.json", "--task", "memory", "--covariates", "age", "--level", "0.9"]),
            ("German Excel files", "patienten_excel.csv", "deficitRaw", "deficitControlsFile", "kontrollen_excel.csv",
             {"deficitTask": "Gedaechtnis", "deficitIdColumn": "VPNr"}, "comma", "patienten_excel-defizit.csv",
             ["--controls", "kontrollen_excel.csv", "--task", "Gedaechtnis", "--id-column", "VPNr", "--decimal", "comma"]),
        ]
        driver = self.driver
        for name, patients, radio, input, controls, values, decimal, download, args in cases:
            with self.subTest(name):
                self.open_page()
                driver.find_element(By.ID, "deficitPatientsFile").send_keys(str(examples / patients))
                driver.find_element(By.ID, radio).click()
                driver.find_element(By.ID, input).send_keys(str(examples / controls))
                self.fill(values)
                Select(driver.find_element(By.ID, "deficitDecimal")).select_by_value(decimal)
                table = self.run_form("deficit", download)
                native = self.run_native(["deficit", *[str(examples / a) if a.endswith((".csv", ".json")) else a for a in args],
                                          str(examples / patients)])
                self.assertEqual(table, native)
                self.assertEqual(driver.find_element(By.ID, "deficitOutput").get_attribute("textContent"), table.decode())

    def test_power_form_equals_the_command_line_program(self):
        self.open_page()
        driver = self.driver
        cases = [
            ("udt search, decimal commas", {"powerTest": "udt"}, {"powerCaseX": "70", "powerCaseY": "100", "powerR": "0,5"},
             True, ["--test", "udt", "--case", "70,100", "--mean", "100,100", "--sd", "15,15", "--r", "0.5", "--power", "0.8"]),
            ("btd for a list of n", {"powerTest": "btd"}, {"powerCaseX": "-2", "powerMeanX": "", "powerSdX": "",
                                                           "powerN": "10, 20", "powerSimulations": "100", "powerDraws": "100"},
             False, ["--test", "btd", "--case=-2", "--n", "10,20", "--simulations", "100", "--draws", "100"]),
            ("btd-cov", {"powerTest": "btd-cov"}, {"powerCovariateMean": "12", "powerCovariateSd": "3", "powerCaseCovariate": "12",
                                                   "powerN": "10", "powerSimulations": "100", "powerDraws": "100"},
             False, ["--test", "btd-cov", "--case", "70", "--mean", "100", "--sd", "15", "--covariate", "12,3",
                     "--covariate-r", "0.6", "--case-covariate", "12", "--n", "10", "--simulations", "100", "--draws", "100"]),
        ]
        for name, choices, values, search, args in cases:
            with self.subTest(name):
                self.open_page()
                for id, value in choices.items():
                    Select(driver.find_element(By.ID, id)).select_by_value(value)
                self.fill(values)
                driver.find_element(By.ID, "powerForTarget" if search else "powerForN").click()
                if search:
                    self.fill({"powerTarget": "0,8"})
                table = self.run_form("power", "teststaerke.csv")
                assert_same_figures(self, self.run_native(["power", *args]).decode(), table.decode())

    def test_case_series_in_the_excel_style(self):
        work = Path(tempfile.mkdtemp(prefix="talvern-series-"))
        try:
            patients = DATA.parent.parent / "examples" / "patients.csv"
            self.open_page()
            driver = self.driver
            driver.find_element(By.ID, "patientsFile").send_keys(str(patients))
            Select(driver.find_element(By.ID, "seriesFormat")).select_by_value("excel-de")
            table = self.run_form("series", "patients-ergebnisse-excel.csv")
            native = self.run_native(["--control", "100,15,100,15,0.5,20", "--csv-style", "excel-de", str(patients)])
            self.assertTrue(table.startswith(b"\xef\xbb\xbf"))
            self.assertEqual(table, native)
        finally:
            shutil.rmtree(work, ignore_errors=True)

    EXAMPLES = (DATA.parent.parent / "examples").resolve()

    def set_series_form(self, patients, source="figures", controls=None, values={}, choices={}, boxes=[]):
        """A fresh page with the case series' form set: the patients file
        (a name in examples/ or a path), the controls' source and file, texts
        of fields, values of lists and boxes ticked."""
        self.open_page()
        driver = self.driver
        driver.find_element(By.ID, "patientsFile").send_keys(str(self.EXAMPLES / patients))
        driver.find_element(By.ID, {"figures": "controlFigures", "raw": "controlRaw", "norms": "controlNorms"}[source]).click()
        if controls:
            driver.find_element(By.ID, "controlsFile" if source == "raw" else "seriesNormsFile").send_keys(str(self.EXAMPLES / controls))
        self.fill(values)
        for id, value in choices.items():
            Select(driver.find_element(By.ID, id)).select_by_value(value)
        for id in boxes:
            driver.find_element(By.ID, id).click()

    def test_case_series_takes_the_readme_example_files(self):
        """The example files as the README runs them, through the form's
        fields: German Excel files with their columns and decimal commas, a
        task where higher is worse, and the norms with a covariate."""
        cases = [
            ("German Excel files", ("patienten_excel.csv", "raw", "kontrollen_excel.csv",
                                    {"seriesColumns": "Gedaechtnis,Benennen", "seriesPatientColumns": "VPNr,Gedaechtnis,Benennen"},
                                    {"seriesDecimal": "comma", "seriesFormat": "excel-de"}),
             "patienten_excel-ergebnisse-excel.csv",
             ["--controls", "kontrollen_excel.csv", "--columns", "Gedaechtnis,Benennen", "--patient-columns",
              "VPNr,Gedaechtnis,Benennen", "--decimal", "comma", "--csv-style", "excel-de", "patienten_excel.csv"]),
            ("higher is worse on Y", ("patients.csv", "figures", None, {}, {}, ["seriesWorseY"]), "patients-ergebnisse.csv",
             ["--control", "100,15,100,15,0.5,20", "--higher-is-worse", "y", "patients.csv"]),
            ("norms with a covariate", ("covariate_patients.csv", "norms", "memory_naming_age_norms.json",
                                        {"seriesColumns": "memory,naming", "seriesCovariates": "age", "seriesDraws": "1000"},
                                        {}, ["seriesExtras"]),
             "covariate_patients-ergebnisse.csv",
             ["dissociation", "--norms", "memory_naming_age_norms.json", "--tasks", "memory,naming", "--covariates", "age",
              "--extras", "--draws", "1000", "covariate_patients.csv"]),
            ("norms without covariates", ("covariate_patients.csv", "norms", "memory_naming_age_norms.json",
                                          {"seriesColumns": "memory,naming"}, {"seriesTest": "udt"}),
             "covariate_patients-ergebnisse.csv",
             ["--norms", "memory_naming_age_norms.json", "--tasks", "memory,naming", "--test", "udt", "covariate_patients.csv"]),
        ]
        for name, form, download, args in cases:
            with self.subTest(name):
                self.set_series_form(*form)
                table = self.run_form("series", download)
                native = self.run_native([str(self.EXAMPLES / a) if a.endswith((".csv", ".json")) else a for a in args])
                self.assertEqual(table, native)

    def test_messages_name_the_page_fields_not_program_options(self):
        """Faults the program words with its options come back with the
        fields of the form that set them."""
        work = Path(tempfile.mkdtemp(prefix="talvern-series-"))
        try:
            ambiguous = work / "mehrdeutig.csv"
            ambiguous.write_bytes(b"id;x;y\r\nA;1,250;100\r\n")
            cases = [
                ("the controls' columns not named", ("patienten_excel.csv", "raw", "kontrollen_excel.csv"), "Gedaechtnis"),
                ("an ambiguous cell", (ambiguous,), "Dezimalzeichen in den Dateien: Punkt"),
                ("a point under a decimal comma", ("patients.csv", "figures", None, {}, {"seriesDecimal": "comma"}),
                 "Dezimalzeichen in den Dateien: Komma"),
                ("two patient columns", ("patients.csv", "figures", None, {"seriesPatientColumns": "id,x"}), "Spalten der Patientendatei"),
                ("a bad control figure", ("patients.csv", "figures", None, {"seriesR": "1"}), "Kennwerte der Kontrollgruppe"),
            ]
            driver = self.driver
            for name, form, words in cases:
                with self.subTest(name):
                    self.set_series_form(*form)
                    driver.find_element(By.ID, "seriesRun").click()
                    WebDriverWait(driver, 60).until(lambda d: d.find_element(By.ID, "seriesRun").is_enabled()
                                                    and d.find_element(By.ID, "seriesStatus").text not in ("", "Wird berechnet …"))
                    shown = driver.find_element(By.ID, "seriesMessages").get_attribute("textContent") + \
                        driver.find_element(By.ID, "seriesStatus").text
                    self.assertIn(words, shown)
                    self.assertIsNone(re.search(r"(?<![\w-])--?[a-z]", shown), shown)
        finally:
            shutil.rmtree(work, ignore_errors=True)

    def test_covariate_series_refuses_choices_it_would_not_apply(self):
        self.set_series_form("covariate_patients.csv", "norms", "memory_naming_age_norms.json",
                             {"seriesColumns": "memory,naming", "seriesCovariates": "age"}, {}, ["seriesWorseX"])
        driver = self.driver
        driver.find_element(By.ID, "seriesRun").click()
        self.assertIn("„In Test X bedeuten hohe Werte schlechtere Leistung (Zeiten, Fehler)“", driver.find_element(By.ID, "seriesStatus").text)
        self.assertEqual(driver.switch_to.active_element.get_attribute("id"), "seriesWorseX")
        self.assertEqual(driver.find_elements(By.CSS_SELECTOR, "#seriesDownloads button"), [])

    # ------------------------------------------------------------ the method forms

    def note(self, id):
        return self.driver.find_element(By.ID, id + "-note").text

    def run_method(self, prefix, timeout=300):
        """Runs a method form and waits for its outcome: a download, or a
        refusal's status."""
        driver = self.driver
        driver.find_element(By.ID, prefix + "Run").click()
        WebDriverWait(driver, timeout).until(
            lambda d: d.find_element(By.ID, prefix + "Run").is_enabled()
            and d.find_element(By.ID, prefix + "Status").text not in ("", "Wird berechnet …")
            or d.find_elements(By.CSS_SELECTOR, f"#{prefix}Downloads button"))

    def download_method_table(self, prefix, name):
        (Path(self.downloads) / name).unlink(missing_ok=True)
        self.driver.find_element(By.CSS_SELECTOR, f"#{prefix}Downloads button").click()
        table = self.wait_for_download(name).decode()
        (Path(self.downloads) / name).unlink()
        self.last_table = table
        return list(csv.DictReader(io.StringIO(table)))

    def cells(self, result_id):
        return [[cell.text for cell in row.find_elements(By.CSS_SELECTOR, "td")]
                for row in self.driver.find_elements(By.CSS_SELECTOR, f"#{result_id} table tbody tr")]

    def test_change_form_gives_the_reference_figures(self):
        """One patient typed in against six figures (the analysis tests'
        reference case "practice effect, decline", the form's defaults): the
        table as the reports round it, the indices, the picture, and the
        table to download with every digit."""
        self.open_page()
        self.run_method("change")
        rows = self.cells("changeResult")
        self.assertEqual(rows[0], ["1", "48,00", "41,00", "53,350", "-1,654", "38", "0,05317",
                                   "5,317133% (1,532986% bis 11,900590%)", "4,822310%", "-1,676 (-2,161 bis -1,180)"])
        # The seven indices: the plain one and the sample regression's.
        self.assertEqual(rows[1], ["ohne Übungseffekt", "-0,990", "0,32220"])
        self.assertEqual(rows[7], ["Regression, Stichprobe", "-1,676", "0,09384"])
        picture = self.driver.find_element(By.CSS_SELECTOR, "#changeResult svg")
        self.assertEqual(len(picture.find_elements(By.CSS_SELECTOR, ".patient")), 1)
        self.assertEqual(len(picture.find_elements(By.CSS_SELECTOR, ".band")), 1)
        table = self.download_method_table("change", "veraenderung.csv")
        self.assertAlmostEqual(float(table[0]["t"]), -1.6541147390155173, delta=1e-12)
        self.assertAlmostEqual(float(table[0]["pct_hi"]), 11.900589920865206, delta=1e-4)
        self.assertAlmostEqual(float(table[0]["rci_practice"]), -1.697056274847714, delta=1e-12)
        work = Path(tempfile.mkdtemp(prefix="talvern-change-"))
        try:
            (work / "patient.csv").write_text("t1,t2\n48,41\n")
            native = self.run_native(["change", "--control", "50,10,55,11,0.75,40", str(work / "patient.csv")]).decode()
            self.assertEqual(self.last_table, native)
        finally:
            shutil.rmtree(work, ignore_errors=True)

    def test_change_form_reads_raw_controls_and_a_patients_file(self):
        """German Excel files (semicolons, decimal commas, Windows-1252):
        the controls' least-squares regression, computed here on its own,
        gives each patient's t; a patient without a retest keeps its row."""
        work = Path(tempfile.mkdtemp(prefix="talvern-change-"))
        try:
            controls = [(40 + (7 * i) % 23 + 0.5, 45 + (7 * i) % 23 * 0.8 + (5 * i) % 11) for i in range(30)]
            (work / "kontrollen.csv").write_bytes(
                ("Nr;Test;Retest\r\n" + "".join(f"{i};{str(b).replace('.', ',')};{str(r).replace('.', ',')}\r\n"
                                              for i, (b, r) in enumerate(controls))).encode("cp1252"))
            patients = [("Müller", 50.0, 40.5), ("Schäfer", 61.0, 70.0), ("Ohne", 55.0, None)]
            (work / "patienten.csv").write_bytes(
                ("id;Test;Retest\r\n" + "".join(f"{n};{str(b).replace('.', ',')};{'' if r is None else str(r).replace('.', ',')}\r\n"
                                              for n, b, r in patients)).encode("cp1252"))
            self.open_page()
            driver = self.driver
            driver.find_element(By.ID, "changeRaw").click()
            driver.find_element(By.ID, "changeControlsFile").send_keys(str(work / "kontrollen.csv"))
            driver.find_element(By.ID, "changeMany").click()
            driver.find_element(By.ID, "changePatientsFile").send_keys(str(work / "patienten.csv"))
            self.fill({"changeColumns": "Test,Retest"})
            self.run_method("change")
            table = self.download_method_table("change", "patienten-veraenderung.csv")
            n = len(controls)
            m1 = sum(b for b, _ in controls) / n
            m2 = sum(r for _, r in controls) / n
            sxx = sum((b - m1) ** 2 for b, _ in controls)
            sxy = sum((b - m1) * (r - m2) for b, r in controls)
            slope = sxy / sxx
            residual = sum((r - m2 - slope * (b - m1)) ** 2 for b, r in controls)
            s_yx = (residual / (n - 2)) ** 0.5
            self.assertEqual([row["id"] for row in table], ["Müller", "Schäfer", "Ohne"])
            for (name, b, r), row in zip(patients[:2], table):
                t = (r - m2 - slope * (b - m1)) / (s_yx * (1 + 1 / n + (b - m1) ** 2 / sxx) ** 0.5)
                self.assertAlmostEqual(float(row["t"]), t, delta=1e-10, msg=name)
            self.assertEqual(table[2]["t"], "")
            self.assertNotEqual(table[2]["error"], "")
            # The computed rows as talvern-cli change writes them.
            native = self.run_native(["change", "--controls", str(work / "kontrollen.csv"), "--columns", "Test,Retest",
                                      "--patient-columns", "id,Test,Retest", str(work / "patienten.csv")]).decode()
            self.assertEqual(self.last_table.splitlines()[:3], native.splitlines()[:3])
            self.assertEqual(len(driver.find_elements(By.CSS_SELECTOR, "#changeResult svg .control")), n)
        finally:
            shutil.rmtree(work, ignore_errors=True)

    def test_method_forms_refuse_with_the_reason_beside_the_field(self):
        cases = [
            # name, fields, radios to click, the field marked, words of its note
            ("change: r out of range", {"changeR": "1,5"}, [], "changeR", "zwischen -1 und 1"),
            ("change: no number", {"changeSd1": "zehn"}, [], "changeSd1", "keine Zahl"),
            ("change: sd of 0", {"changeSd2": "0"}, [], "changeSd2", "größer als 0"),
            ("change: level", {"changeLevel": "0,3"}, [], "changeLevel", "0,5 und 0,999"),
            ("base rates: not symmetric", {"baseRatesMatrix": "1;0,5\n0,4;1"}, [], "baseRatesMatrix", "symmetrisch"),
            ("base rates: a cell", {"baseRatesMatrix": "1;0,5\n0,5;x"}, [], "baseRatesMatrix", "„x“"),
            ("base rates: cut", {"baseRatesMatrix": "1;0,5\n0,5;1", "baseRatesCut": "100"}, [], "baseRatesCut", "zwischen 0 und 100"),
            ("profile: n not above k", {"profileLambda": "1", "profileK": "4", "profileIndexN": "4"}, ["profileIndex"],
             "profileIndexN", "mehr Personen als Tests"),
            ("profile: list lengths", {"profileMeans": "100; 100", "profileSds": "15; 15; 15", "profileN": "20",
                                       "profileMatrix": "1;0,5\n0,5;1", "profileScores": "70; 100"}, ["profileSummary"],
             "profileSds", "3 Angaben, aber 2"),
        ]
        driver = self.driver
        for name, values, radios, marked, words in cases:
            with self.subTest(name):
                self.open_page()
                for radio in radios:
                    driver.find_element(By.ID, radio).click()
                self.fill(values)
                prefix = next(p for p in ("baseRates", "change", "profile") if marked.startswith(p))
                # Enter in a field computes (in the matrix it starts a line).
                if marked == "baseRatesMatrix":
                    driver.find_element(By.ID, prefix + "Run").click()
                else:
                    driver.find_element(By.ID, marked).send_keys(Keys.ENTER)
                WebDriverWait(driver, 60).until(lambda d: self.note(marked) != "")
                self.assertIn(words, self.note(marked))
                self.assertEqual(driver.find_element(By.ID, marked).get_attribute("aria-invalid"), "true")
                self.assertEqual(driver.find_elements(By.CSS_SELECTOR, f"#{prefix}Downloads button"), [])

    def test_base_rates_form_gives_the_reference_rates(self):
        """Independent tests are the binomial tail, exactly; one common
        factor (the analysis tests' reference, k = 6, r = 0.3, z below -1.5)
        is simulated and lies within four standard errors."""
        identity = "A,B,C\n1,0,0\n0,1,0\n0,0,1\n"
        factor = ";Test 1;Test 2;Test 3;Test 4;Test 5;Test 6\n" + "\n".join(
            f"Test {i + 1};" + ";".join("1" if i == j else "0,3" for j in range(6)) for i in range(6))
        reference = [0.2784908313, 0.08632772147, 0.02662139822, 0.007471522035, 0.001695041984, 0.0002366925805]
        self.open_page()
        driver = self.driver
        self.fill({"baseRatesMatrix": identity})
        self.run_method("baseRates")
        table = self.download_method_table("baseRates", "grundraten.csv")
        for row, expected in zip(table, [1 - 0.95 ** 3, 3 * 0.05 ** 2 * 0.95 + 0.05 ** 3, 0.05 ** 3]):
            self.assertAlmostEqual(float(row["p"]), expected, delta=1e-13)
        self.assertEqual(self.cells("baseRatesResult")[0], ["1", "0,14263", "14,263%", "–"])
        work = Path(tempfile.mkdtemp(prefix="talvern-rates-"))
        try:
            (work / "battery.csv").write_text(identity)
            self.assertEqual(self.last_table, self.run_native(["base-rates", "--correlations", str(work / "battery.csv")]).decode())
        finally:
            shutil.rmtree(work, ignore_errors=True)
        self.assertEqual(len(driver.find_elements(By.CSS_SELECTOR, "#baseRatesChart .bar")), 3)
        self.fill({"baseRatesMatrix": factor, "baseRatesCut": "-1,5", "baseRatesSimulations": "200000"})
        Select(driver.find_element(By.ID, "baseRatesCutKind")).select_by_value("z")
        self.run_method("baseRates")
        table = self.download_method_table("baseRates", "grundraten.csv")
        self.assertEqual([int(row["j"]) for row in table], [1, 2, 3, 4, 5, 6])
        for row, expected in zip(table, reference):
            self.assertLessEqual(abs(float(row["p"]) - expected), 4 * (expected * (1 - expected) / 200000) ** 0.5 + 1e-12)

    def test_base_rates_template_and_cancel(self):
        self.open_page()
        driver = self.driver
        (Path(self.downloads) / "korrelationen-3-tests.csv").unlink(missing_ok=True)
        self.fill({"baseRatesK": "3"})
        driver.find_element(By.ID, "baseRatesTemplate").click()
        template = self.wait_for_download("korrelationen-3-tests.csv").decode("utf-8-sig")
        self.assertEqual(template, ";Test 1;Test 2;Test 3\r\nTest 1;1;;\r\nTest 2;;1;\r\nTest 3;;;1\r\n")
        # Twenty tests of one factor and 10^8 draws last far longer than the click.
        factor = "\n".join(";".join("1" if i == j else "0,4" for j in range(20)) for i in range(20))
        self.fill({"baseRatesMatrix": factor, "baseRatesSimulations": "100000000"})
        driver.find_element(By.ID, "baseRatesRun").click()
        WebDriverWait(driver, 60).until(
            lambda d: float(d.find_element(By.ID, "baseRatesProgress").get_attribute("value") or 0) > 0)
        driver.find_element(By.ID, "baseRatesCancel").click()
        self.assertEqual(driver.find_element(By.ID, "baseRatesStatus").text, "Abgebrochen; nichts wurde geschrieben.")
        self.assertEqual(driver.find_elements(By.CSS_SELECTOR, "#baseRatesDownloads button"), [])
        self.assertEqual(driver.find_elements(By.CSS_SELECTOR, "#baseRatesResult table"), [])
        self.assertTrue(driver.find_element(By.ID, "baseRatesRun").is_enabled())

    def profile_figures(self):
        return {row[0]: row[1:] for row in self.cells("profileResult")}

    def test_profile_form_gives_the_reference_figures(self):
        """The index alone (the analysis tests' reference lambda 0.4, k 4,
        n 24); then two tests from their figures: the index computed here,
        the same percentages as the index route, and the abnormal count's
        base rate against the bivariate normal integrated here."""
        self.open_page()
        driver = self.driver
        driver.find_element(By.ID, "profileIndex").click()
        self.fill({"profileLambda": "0,4", "profileK": "4", "profileIndexN": "24"})
        self.run_method("profile")
        figures = self.profile_figures()
        self.assertEqual(figures["Hotellings T²"][0], "0,384")
        self.assertEqual(figures["p (F)"][0], "0,98656")
        self.assertEqual(figures["p_D"][0], "99,490413%")
        self.assertIn("(95%-Intervall 92,612406% bis 100,000000%)", figures["p_D"][1])
        self.assertEqual(figures["p_MD"][0], "97,418987%")
        self.assertNotIn("Auffällige Werte", figures)
        self.download_method_table("profile", "profil.csv")
        self.assertEqual(self.last_table, self.run_native(["profile", "--index", "0.4", "--k", "4", "--n", "24"]).decode())
        # z = (-2, 0), r = 0.5: lambda = 4 / 0.75.
        self.fill({"profileLambda": repr(4 / 0.75).replace(".", ","), "profileK": "2", "profileIndexN": "20"})
        self.run_method("profile")
        by_index = self.profile_figures()
        driver.find_element(By.ID, "profileSummary").click()
        self.fill({"profileMeans": "100; 100", "profileSds": "15; 15", "profileN": "20", "profileMatrix": "1;0,5\n0,5;1",
                   "profileScores": "70; 100", "profileSimulations": "200000"})
        self.run_method("profile")
        figures = self.profile_figures()
        self.assertEqual(figures["Mahalanobis-Index"][0], "5,333")
        for name in ["p (F)", "p (Chi-Quadrat)", "p_D", "p_MD"]:
            self.assertEqual(figures[name], by_index[name], name)
        self.assertEqual(figures["Auffällige Werte"][0], "1")
        cut, rho = NormalDist().inv_cdf(0.05), 0.5
        steps = 20000
        both = sum(NormalDist().pdf(x) * NormalDist().cdf((cut - rho * x) / (1 - rho ** 2) ** 0.5) * (12 / steps)
                   for x in (cut - 12 + (i + 0.5) * 12 / steps for i in range(steps)))
        at_least_one = 2 * 0.05 - both
        shown = float(figures["Grundrate"][0].rstrip("%").replace(",", ".")) / 100
        self.assertLessEqual(abs(shown - at_least_one), 4 * (at_least_one * (1 - at_least_one) / 200000) ** 0.5 + 1e-6)

    def test_forms_are_labelled_and_fit_small_screens(self):
        self.open_page()
        driver = self.driver
        unlabelled = driver.execute_script(
            "return [...document.querySelectorAll('input, select, textarea, progress')]"
            ".filter((e) => e.type !== 'hidden' && e.labels.length === 0 && !e.getAttribute('aria-label')).map((e) => e.id)")
        self.assertEqual(unlabelled, [])
        # Every control of the forms is reached by Tab alone.
        unreachable = driver.execute_script(
            "return [...document.querySelectorAll('#deficitForm input, #deficitForm select, #powerForm input, #powerForm select')]"
            ".filter((e) => e.tabIndex < 0).map((e) => e.id)")
        self.assertEqual(unreachable, [])
        try:
            for width, height in [(1024, 600), (360, 640)]:
                with self.subTest(f"{width} x {height}"):
                    driver.set_window_size(width, height)
                    overflow = driver.execute_script(
                        "return document.documentElement.scrollWidth - document.documentElement.clientWidth")
                    self.assertLessEqual(overflow, 0)
        finally:
            driver.set_window_size(1024, 600)


if __name__ == "__main__":
    unittest.main(verbosity=2)
