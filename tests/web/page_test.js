// The page in headless Chromium and Firefox (Debian's, driven over the DevTools protocol and
// WebDriver BiDi) against the native program in a pseudo-terminal: each script of keys is typed
// into the page; the bytes its terminal widget sent are typed, step by step, into the native
// program (tests/web/native_screen); then every cell, the cursor, whether the run had ended after
// each step, and the exit status must be the same; the standard runs must show their expected
// screens (tests/data/screens) too. (The bytes sent to the terminal are not compared: the native
// program redraws once for keys that arrive together, and the pty adds a CR before each LF
// written in its cooked mode.) Then the page around the program: its fit to phones and desktops,
// a phone's keyboard, copy and paste, what a screen reader gets, the offline copy and its
// update, failures to load, and the zip's page opened from disk.
//   node page_test.js SITE_FOLDER NATIVE_PROGRAM NATIVE_SCREEN_TOOL [ZIP_FOLDER]
"use strict";
const { execFile, execFileSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const modules = path.join(__dirname, "../../platform/web/node_modules");
const puppeteer = require(path.join(modules, "puppeteer-core"));
const browsers = require("./browsers.js");
const { serve } = require("./static_server.js");
const { reporter } = require("./report.js");
const { readScreen } = require("./expected_screen.js");

const [site, nativeProgram, nativeScreen, zipFolder] = process.argv.slice(2);
const quietMs = 200;
const result = "23 Ore    59 Min.   59.93 Sec.";

// A run typed from an expected screen's lines, one step each, whose screen must be that one.
function fromScreen(name, c) {
  const screen = readScreen(name);
  const steps = screen.typed.map((line) => [...(line ? [`key ${line}`] : []), "press Enter"]);
  return { ...c, screen, columns: screen.columns, steps };
}

// Each step is a list of actions ("key text" types the text, "press KEY" presses a key with its
// modifiers joined by +, "click NAME" clicks a button under the screen, "leave" presses F6 and
// comes back with a click on the screen); the run is compared after the last step, and with its
// expected screen where it has one. The cases marked everywhere run in Firefox too; said lists
// lines that the screen reader's log holds, in this order.
const cases = [
  fromScreen("standard", { name: "standard run, as its expected screen", everywhere: true }),
  fromScreen("columns_40", { name: "40-column standard run, as its expected screen", everywhere: true,
                             query: "?columns=40" }),
  { name: "standard run, then Tab and Run again", everywhere: true, runAgain: true,
    steps: [["leave", "key 359", "press Enter", "key 59", "press Enter", "key 59", "press Enter"],
            ["press Enter"]],
    said: ["CONVERSIONE LONGITUDINE DA GRADI A ORE", "Gradi .....", "Gradi ..... 359",
           "Minuti .... 59", "Secondi ... 59", "VALORE IN ORE, MINUTI E SECONDI DI TEMPO", result,
           "en:press ENTER to finish"] },
  { name: "editing keys", steps: [
    ["key 12345", "press ArrowLeft", "press ArrowLeft", "press Backspace", "press Delete",
     "press Home", "press Insert", "key 7", "press End", "press Control+ArrowLeft",
     "press ArrowRight", "press Control+End", "press Tab", "key 8"],
    ["press Insert", "press Home", "key 6", "press Control+ArrowRight", "press Enter"],
    ["key abc", "press Escape", "key 30", "press Control+r", "press Home", "key 1",
     "press Control+e", "press Enter"],
    ["click ctrl-t", "press ArrowUp", "press Alt+x", "press F1", "press F3", "press F5", "press F7",
     "press F11", "press F12", "press PageDown", "press Escape", "key 4", "click ctrl-t",
     "press Enter"],
    ["press Enter"]],
    // The keys whose action in the browser the page stops.
    prevented: ["F1", "F3", "F5", "F7", "F11", "F12", "r", "x", "Backspace", "Tab"] },
  { name: "refused line", everywhere: true,
    steps: [["key 12abc", "press Enter"], ["key 1", "press Enter", "key 2", "press Enter", "key 3",
                                           "press Enter"], ["press Enter"]],
    said: ["Gradi ..... 12abc", "en:Redo from start", "Gradi .....", "Gradi ..... 1"] },
  { name: "overflow", steps: [["key 1E39", "press Enter"], ["key 1", "press Enter", "key 2",
                                "press Enter", "key 3", "press Enter"], ["press Enter"]] },
  { name: "Ctrl-C: break and the end prompt", everywhere: true,
    steps: [["key 12", "press Control+c"], ["key x"]],
    said: ["Gradi .....", "Gradi ..... 12*Break*", "en:Hit any key to return to system"] },
  { name: "Break button", steps: [["key 1", "press Enter", "key 5", "click break"],
                                  ["press Enter"]] },
  { name: "keys typed before the end prompt do not count",
    steps: [["key 1", "press Enter", "press Control+c", "key x"], ["press Enter"]] },
  // The euro sign is no character of the PC's code page: its bytes decode to no key, and they
  // end the end prompt all the same, as on a terminal. It comes as a paste: typed, it would come
  // as text without a key, which the widget's screen reader mode leaves to the screen reader.
  { name: "the end prompt ends on a byte that is no key",
    steps: [["key 12", "press Control+c"], ["paste \u20ac"]] },
  { name: "40-column screen", query: "?columns=40", columns: 40,
    steps: [["key 359", "press Enter", "key 59", "press Enter", "key 59", "press Enter"],
            ["press Enter"]] },
  { name: "NO87", query: "?NO87=on", env: ["NO87=on"], writtenFirst: "on\r\n",
    steps: [["key 1.5", "press Enter", "key 2", "press Enter", "key 3", "press Enter"],
            ["press Enter"]] },
];

const button = (key) => `#keys button[data-key="${key}"]`;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const shows = (page, text, timeout = 5000) => page.waitForFunction(
  (t) => window.geotime1 && window.geotime1.rows().join("\n").includes(t), { timeout, polling: 20 }, text);

async function act(page, action, seen) {
  const [verb, argument] = [action.slice(0, action.indexOf(" ")), action.slice(action.indexOf(" ") + 1)];
  if (action === "leave") {
    await page.keyboard.press("F6");
    seen.left = await page.evaluate(() => document.activeElement.tagName === "BUTTON");
    await page.click("#screen");
    seen.back = await page.evaluate(() => document.activeElement.classList.contains("xterm-helper-textarea"));
    return;
  }
  if (verb === "key") return page.keyboard.type(argument);
  if (verb === "paste") return pasteEvent(page, argument);
  if (verb === "click") return page.click(button(argument));
  return press(page, argument);
}

// A key with its modifiers joined by +: "Control+Shift+C".
async function press(page, chord) {
  const keys = chord.split("+");
  const key = keys.pop();
  for (const modifier of keys) await page.keyboard.down(modifier);
  await page.keyboard.press(key);
  for (const modifier of keys.reverse()) await page.keyboard.up(modifier);
}

// A paste made by the page: Chromium's events carry the text (not Firefox's).
function pasteEvent(page, text) {
  return page.evaluate((text) => {
    const data = new DataTransfer();
    data.setData("text/plain", text);
    document.querySelector("#screen .xterm-helper-textarea")
      .dispatchEvent(new ClipboardEvent("paste", { clipboardData: data, bubbles: true, cancelable: true }));
  }, text);
}

async function settle(page) {
  await page.waitForFunction((ms) => window.geotime1 && window.geotime1.settled(ms),
                             { timeout: 5000, polling: 20 }, quietMs);
}

// "Run again" starts a new run on a cleared screen; false when it does not.
async function runAgain(page) {
  await page.click("#again");
  return page.waitForFunction(() => {
    const g = window.geotime1;
    const shown = g.rows();
    return g.ended() === null && shown[9].includes("Gradi") && !shown.join("").includes("Ore");
  }, { timeout: 5000, polling: 20 }).then(() => true, () => false);
}

// A page whose first prompt is on the screen, its requests outside the site noted.
async function openPage(browser, url, base, viewport) {
  const page = await browser.newPage();
  const foreign = [];
  page.on("request", (request) => {
    if (!request.url().startsWith(base) && !request.url().startsWith("data:")) foreign.push(request.url());
  });
  if (viewport) await page.setViewport(viewport);
  await page.goto(url);
  await shows(page, "Gradi");
  await settle(page);
  return { page, foreign };
}

async function runPage(browser, base, c) {
  const { page, foreign } = await openPage(browser, base + (c.query || ""), base,
                                           { width: 1280, height: 800 });
  // The widget is asked nothing at start: nothing reaches the program before the first key.
  const typedAtStart = await page.evaluate(() => window.geotime1.takeTyped());
  await page.evaluate(() => {
    // Whether the browser's action was stopped, read once the event has been dispatched.
    window.keysSeen = [];
    window.addEventListener("keydown", (event) => {
      setTimeout(() => window.keysSeen.push({ key: event.key, prevented: event.defaultPrevented }));
    }, true);
  });
  const steps = [];
  const seen = {};
  for (const step of c.steps) {
    for (const action of step) await act(page, action, seen);
    await settle(page);
    const typed = await page.evaluate(() => window.geotime1.takeTyped());
    // The Break button's key has no byte; Ctrl-C is its twin on a terminal.
    steps.push({ bytes: Buffer.from(typed.map((b) => (b < 0 ? 3 : b))),
                 ended: (await page.evaluate(() => window.geotime1.ended())) !== null });
  }
  await page.waitForFunction(() => window.geotime1.ended() !== null, { timeout: 3000, polling: 20 })
    .catch(() => {});
  await sleep(50);  // the page's own lines after the end
  const shown = await page.evaluate((columns) => {
    const g = window.geotime1;
    const cells = [];
    for (let r = 1; r <= 25; ++r) for (let col = 1; col <= columns; ++col) cells.push(g.cell(r, col));
    const statusShown = document.getElementById("end").hidden ? "" : document.getElementById("status").textContent;
    const said = [...document.querySelectorAll("#log p")].map((p) => (p.lang ? `${p.lang}:` : "") + p.textContent);
    return { cells, cursor: g.cursor(), status: g.ended(), statusShown, written: g.written(), said };
  }, c.columns || 80);
  shown.keysSeen = await page.evaluate(() => window.keysSeen);
  if (c.runAgain) {
    await page.keyboard.press("Tab");
    seen.tabbedTo = await page.evaluate(() => document.activeElement.id);
    shown.ranAgain = await runAgain(page);
  }
  await page.close();
  return { steps, foreign, seen, typedAtStart, ...shown };
}

// The native run of a case goes on while the page runs the next one.
function runNative(c, steps) {
  const script = [`columns ${c.columns || 80}`, ...(c.env || []).map((e) => `env ${e}`),
                  ...steps.map((s) => `type ${s.bytes.toString("hex")}`), "finish"].join("\n");
  return new Promise((resolve, reject) => {
    const child = execFile(nativeScreen, [nativeProgram], (error, out) => {
      if (error) reject(error);
      else resolve(parseNative(out));
    });
    child.stdin.end(script + "\n");
  });
}

function parseNative(out) {
  const native = { steps: [], cells: [], cursor: null, status: null };
  for (const line of out.trim().split("\n")) {
    const f = line.split(" ");
    if (f[0] === "step") native.steps.push(f[1] === "ended");
    if (f[0] === "cell") native.cells.push({ char: Buffer.from(f[5], "hex").toString() || " ",
                                             fg: Number(f[3]), bg: Number(f[4]) });
    if (f[0] === "cursor") native.cursor = { row: Number(f[1]), column: Number(f[2]),
                                             visible: f[3] === "1", shape: f[4] };
    if (f[0] === "status") native.status = Number(f[1]);
  }
  return native;
}

// Whether want is a subsequence of have.
function inOrder(have, want) {
  let at = 0;
  for (const line of have) if (at < want.length && line === want[at]) ++at;
  return at === want.length;
}

// How the page's screen differs from the expected one: the rows' text, each cell's attribute
// (a blank's foreground shows nowhere) and the cursor.
function screenFaults(screen, page) {
  const faults = [];
  for (let r = 0; r < screen.rows; ++r) {
    const cells = page.cells.slice(r * screen.columns, (r + 1) * screen.columns);
    const text = cells.map((cell) => cell.char).join("").trimEnd();
    if (text !== screen.text[r]) faults.push(`row ${r + 1}: page "${text}", expected "${screen.text[r]}"`);
    const wrong = cells.findIndex((cell, i) => {
      const want = screen.attributes[r][i];
      return cell.fg < 0 || cell.bg < 0 || cell.bg !== want >> 4 || (cell.char !== " " && cell.fg !== (want & 15));
    });
    if (wrong >= 0) {
      faults.push(`row ${r + 1} column ${wrong + 1}: page ${JSON.stringify(cells[wrong])}, expected attribute ` +
                  screen.attributes[r][wrong].toString(16).padStart(2, "0").toUpperCase());
    }
  }
  const { row, column } = page.cursor;
  if (row !== screen.cursor.row || column !== screen.cursor.column) {
    faults.push(`cursor ${row},${column}, expected ${screen.cursor.row},${screen.cursor.column}`);
  }
  return faults;
}

function compare(c, page, native) {
  const columns = c.columns || 80;
  const faults = c.screen ? screenFaults(c.screen, page) : [];
  if (page.foreign.length) faults.push(`requests outside the site: ${page.foreign.join(", ")}`);
  if (page.typedAtStart.length) faults.push(`the widget sent ${JSON.stringify(page.typedAtStart)} before any key`);
  page.steps.forEach((s, i) => {
    if (s.ended !== native.steps[i]) faults.push(`after step ${i + 1}: page ended ${s.ended}, native ${native.steps[i]}`);
  });
  page.cells.forEach((cell, i) => {
    const n = native.cells[i];
    // A blank's foreground shows nowhere; terminals differ in what an erase leaves there.
    const sameFg = cell.char === " " || cell.fg === n.fg;
    if (!n || cell.char !== n.char || !sameFg || cell.bg !== n.bg) {
      const where = `${Math.floor(i / columns) + 1},${(i % columns) + 1}`;
      if (faults.length < 8) faults.push(`cell ${where}: page ${JSON.stringify(cell)}, native ${JSON.stringify(n)}`);
    }
  });
  // Once the run has ended the page hides the cursor: typing does nothing any more.
  const want = { ...native.cursor, visible: page.status === null ? native.cursor.visible : false };
  for (const key of ["row", "column", "visible", "shape"]) {
    if (page.cursor[key] !== want[key]) faults.push(`cursor ${key}: page ${page.cursor[key]}, want ${want[key]}`);
  }
  // What the screen cannot show: the first bytes written (NO87's text, which the clear wipes).
  if (c.writtenFirst && !page.written.startsWith(Buffer.from(c.writtenFirst).toString("hex"))) {
    faults.push(`the first bytes are not ${JSON.stringify(c.writtenFirst)}: ${page.written.slice(0, 24)}`);
  }
  if (page.status !== native.status) faults.push(`status: page ${page.status}, native ${native.status}`);
  for (const key of c.prevented || []) {
    const seen = page.keysSeen.filter((k) => k.key === key);
    if (!seen.length || seen.some((k) => !k.prevented)) faults.push(`the browser's action for ${key} is not stopped`);
  }
  if (c.said && !inOrder(page.said, c.said)) faults.push(`the log says ${JSON.stringify(page.said)}`);
  if (c.steps[0].includes("leave") && !(page.seen.left && page.seen.back)) {
    faults.push(`F6 does not leave the screen, or a click does not come back: ${JSON.stringify(page.seen)}`);
  }
  if (c.runAgain && page.seen.tabbedTo !== "again") faults.push(`Tab after the end went to "${page.seen.tabbedTo}"`);
  if (c.runAgain && !page.ranAgain) faults.push("Run again did not start a new run");
  if (page.status !== null && !page.statusShown.includes(`exit status ${page.status}`)) {
    faults.push(`the page does not say how the run ended: "${page.statusShown}"`);
  }
  return faults;
}

// The screen's place in the visual viewport, its cells, and the cursor's row.
function geometry(page) {
  return page.evaluate(() => {
    const view = window.visualViewport;
    const box = document.querySelector("#screen .xterm-screen").getBoundingClientRect();
    const cell = { width: box.width / window.geotime1.columns, height: box.height / 25 };
    const row = window.geotime1.cursor().row;
    return { left: box.left, top: box.top, right: box.right, bottom: box.bottom,
             viewWidth: view.width, viewHeight: view.height, cell,
             cursorTop: box.top + (row - 1) * cell.height, cursorBottom: box.top + row * cell.height };
  });
}

function fitFaults(g) {
  const faults = [];
  if (g.left < 0 || g.top < 0 || g.right > g.viewWidth + 0.5 || g.bottom > g.viewHeight + 0.5) {
    faults.push(`the screen ${[g.left, g.top, g.right, g.bottom].map(Math.round)} is not inside ${Math.round(g.viewWidth)}x${Math.round(g.viewHeight)}`);
  }
  const ratio = (g.right - g.left) / (g.bottom - g.top);
  if (Math.abs(ratio - 4 / 3) > 0.04) faults.push(`the screen is ${ratio.toFixed(3)}:1, not 4:3`);
  return faults;
}

// Phones and desktops: all of the screen inside the viewport, at 4:3; on a phone in portrait, also
// once its keyboard has taken 45 % of the height, with the row being typed in.
const phone = (width, height) => ({ viewport: { width, height, deviceScaleFactor: 3, isMobile: true,
                                                hasTouch: true, isLandscape: width > height },
                                    userAgent: puppeteer.KnownDevices["Pixel 5"].userAgent });
const screens = [
  { name: "Pixel 5", device: puppeteer.KnownDevices["Pixel 5"], keyboard: true, figure: true },
  { name: "Pixel 5 landscape", device: puppeteer.KnownDevices["Pixel 5 landscape"] },
  { name: "iPhone 15 Pro", device: puppeteer.KnownDevices["iPhone 15 Pro"], keyboard: true },
  { name: "iPhone 15 Pro landscape", device: puppeteer.KnownDevices["iPhone 15 Pro landscape"] },
  { name: "360 px phone", device: phone(360, 740), keyboard: true },
  { name: "393x851 window", viewport: { width: 393, height: 851 }, everywhere: true },
  { name: "800x600", viewport: { width: 800, height: 600 }, everywhere: true },
  { name: "800x600, 40 columns", viewport: { width: 800, height: 600 }, query: "?columns=40", everywhere: true },
  { name: "1280x800", viewport: { width: 1280, height: 800 }, everywhere: true },
];

async function checkFit(browser, base, s, notes) {
  const page = await browser.newPage();
  if (s.device) await page.emulate(s.device);
  else await page.setViewport(s.viewport);
  await page.goto(base + (s.query || ""));
  await shows(page, "Gradi");
  await settle(page);
  const g = await geometry(page);
  const faults = fitFaults(g);
  if (s.figure) notes.push(`cell ${g.cell.width.toFixed(2)} x ${g.cell.height.toFixed(2)} px on a ${g.viewWidth} px ${s.name}`);
  if (s.keyboard) {
    const viewport = { ...s.device.viewport, height: Math.round(s.device.viewport.height * 0.55) };
    await page.setViewport(viewport);
    await page.waitForFunction((h) => visualViewport.height === h, { timeout: 2000 }, viewport.height);
    await sleep(100);
    const k = await geometry(page);
    for (const fault of fitFaults(k)) faults.push(`keyboard open: ${fault}`);
    if (k.cursorTop < 0 || k.cursorBottom > k.viewHeight + 0.5) faults.push("keyboard open: the cursor's row is out of sight");
  }
  await page.close();
  return faults;
}

// A phone: a tap opens the keyboard (the focus goes to the widget's input), then keys as an
// Android keyboard sends them: keydown 229 and the text or the action as an input event; one digit
// composed. The key bar's Enter closes the run.
const androidKeys = [["insertText", "3"], ["insertText", "5"], ["insertText", "9"], ["insertText", "9"],
                     ["deleteContentBackward"], ["insertLineBreak"], ["compose", "5"], ["commit"],
                     ["insertText", "9"], ["insertParagraph"], ["insertText", "5"], ["insertText", "9"],
                     ["insertLineBreak"]];

function android(type, data) {
  const input = document.querySelector("#screen .xterm-helper-textarea");
  const key = (name) => {
    const event = new KeyboardEvent(name, { key: "Unidentified", bubbles: true, cancelable: true });
    Object.defineProperty(event, "keyCode", { get: () => 229 });
    input.dispatchEvent(event);
  };
  const edit = (inputType, text) => {
    const init = { inputType, data: text, bubbles: true, composed: true };
    const go = input.dispatchEvent(new InputEvent("beforeinput", { ...init, cancelable: true }));
    if (!go) return;  // the page took it: the browser leaves the text as it is
    if (inputType === "deleteContentBackward") input.value = input.value.slice(0, -1);
    else input.value += inputType.startsWith("insert") && !text ? "\n" : text;
    input.dispatchEvent(new InputEvent("input", init));
  };
  if (type === "commit") {
    input.dispatchEvent(new CompositionEvent("compositionend", { data: input.value.slice(-1), bubbles: true }));
    return;
  }
  key("keydown");
  if (type === "compose") {
    input.dispatchEvent(new CompositionEvent("compositionstart", { data: "", bubbles: true }));
    input.dispatchEvent(new CompositionEvent("compositionupdate", { data, bubbles: true }));
    edit("insertCompositionText", data);
  } else {
    edit(type, data);
  }
  key("keyup");
}

async function checkPhone(browser, base) {
  const faults = [];
  const page = await browser.newPage();
  await page.emulate(puppeteer.KnownDevices["Pixel 5"]);
  await page.goto(base);
  await shows(page, "Gradi");
  await settle(page);
  await page.evaluate(() => { document.activeElement.blur(); window.geotime1.takeTyped(); });
  const box = await page.$eval("#screen .xterm-screen", (e) => { const r = e.getBoundingClientRect(); return [r.x, r.y]; });
  await page.touchscreen.tap(box[0] + 100, box[1] + 100);
  const focus = await page.evaluate(() => ({
    focused: document.activeElement.classList.contains("xterm-helper-textarea"),
    inputMode: document.activeElement.getAttribute("inputmode"),
    keyBar: !!document.querySelector('#keys button[data-key="enter"]').offsetParent,
    tapHint: !document.getElementById("tap").hidden,
  }));
  if (!focus.focused || focus.inputMode !== "decimal" || !focus.keyBar || focus.tapHint) {
    faults.push(`after a tap: ${JSON.stringify(focus)}`);
  }
  for (const [type, data] of androidKeys) {
    await page.evaluate(android, type, data);
    await sleep(20);
  }
  await shows(page, "press ENTER to finish").catch(() => {});
  await settle(page);
  const typed = Buffer.from(await page.evaluate(() => window.geotime1.takeTyped())).toString("latin1");
  if (typed !== "3599\x7f\r59\r59\r") faults.push(`typed ${JSON.stringify(typed)}`);
  const rows = await page.evaluate(() => window.geotime1.rows());
  if (!rows[16].includes(result)) faults.push(`row 17 is "${rows[16]}"`);
  await page.touchscreen.tap(...(await page.$eval(button("enter"), (e) => {
    const r = e.getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2];
  })));
  await page.waitForFunction(() => window.geotime1.ended() === 0, { timeout: 3000 })
    .catch(() => faults.push("the key bar's Enter did not end the run"));
  await page.close();
  return faults;
}

// Copy and paste as in a terminal: the mouse selects the cells under it; Ctrl-C with a selection,
// Ctrl-Shift-C and Ctrl-Insert copy it; Ctrl-V pastes the clipboard's text as typed keys, a line
// end of any kind as Enter; Ctrl-C with no selection is the break. Firefox gives a paste event made
// by the page no data, so there the answers are typed and only the clipboard's round trip pastes.

async function checkClipboard(browser, base, pasteMade) {
  const faults = [];
  const { page } = await openPage(browser, base, base, { width: 1280, height: 800 });
  const typed = async () => Buffer.from(await page.evaluate(() => window.geotime1.takeTyped())).toString("latin1");
  await page.evaluate(() => {
    window.geotime1.takeTyped();
    window.copied = [];
    window.addEventListener("copy", (event) => window.copied.push(event.clipboardData.getData("text/plain")));
  });
  if (pasteMade) {
    await pasteEvent(page, "359\r\n59\n59\r");
  } else {
    await page.keyboard.type("359\r59\r59\r");
  }
  await shows(page, result).catch(() => {});
  await settle(page);
  const answers = await typed();
  if (answers !== "359\r59\r59\r") faults.push(`the answers came as ${JSON.stringify(answers)}`);
  // A drag along the result, from the left of its first cell to the right of its last.
  const g = await geometry(page);
  const at = (row, column) => [g.left + (column - 1) * g.cell.width, g.top + (row - 0.5) * g.cell.height];
  for (const chord of ["Control+c", "Control+Shift+C", "Control+Insert"]) {
    await page.mouse.move(...at(17, 11.2));
    await page.mouse.down();
    await page.mouse.move(...at(17, 25), { steps: 3 });
    await page.mouse.move(...at(17, 40.8), { steps: 3 });
    await page.mouse.up();
    await press(page, chord);
    const copied = await page.evaluate(() => window.copied.splice(0));
    if (copied.join("|") !== result) faults.push(`${chord} copied ${JSON.stringify(copied)}`);
  }
  await settle(page);
  if ((await typed()).length) faults.push("copying typed keys");
  await press(page, "Control+v");
  await settle(page);
  const pasted = await typed();
  if (pasted !== result) faults.push(`Ctrl-V typed ${JSON.stringify(pasted)}`);
  await page.mouse.click(...at(5, 70));  // no selection now
  await press(page, "Control+c");
  await shows(page, "Hit any key", 3000).catch(() => {});
  const broke = await typed();
  if (broke !== "\x03") faults.push(`Ctrl-C with no selection typed ${JSON.stringify(broke)}, not the break`);
  await page.close();
  return faults;
}

// What a screen reader gets: the rows as text in the widget's list, in Italian with the English
// lines marked; the buttons named; no violation that axe-core rates serious or critical.
async function checkAccessibility(browser, base) {
  const faults = [];
  const { page } = await openPage(browser, base, base, { width: 1280, height: 800 });
  await page.keyboard.type("359\r59\r59\r");
  await shows(page, "press ENTER");
  await settle(page);
  // The widget brings its list up to date at most once a second.
  await page.waitForFunction((t) => document.querySelector("#screen .xterm-accessibility-tree").textContent.includes(t),
                             { timeout: 3000 }, "press ENTER").catch(() => {});
  const tree = await page.evaluate(() => [...document.querySelectorAll("#screen .xterm-accessibility-tree > *")]
    .map((row) => ({ text: row.textContent.trim(), lang: row.closest("[lang]").lang })));
  const line = (text) => tree.find((row) => row.text === text) || {};
  if (line(result).lang !== "it") faults.push(`the result's row in the list: ${JSON.stringify(line(result))}`);
  if (line("press ENTER to finish").lang !== "en") faults.push("the end prompt's row is not marked English");
  // axe-core comes in through the protocol: the page's policy lets no other script in.
  await page.evaluate(fs.readFileSync(path.join(modules, "axe-core/axe.min.js"), "utf8"));
  const violations = await page.evaluate(async () => (await window.axe.run(document)).violations
    .filter((v) => v.impact === "serious" || v.impact === "critical")
    .map((v) => `${v.id} (${v.impact}): ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`));
  faults.push(...violations);
  await page.close();
  return faults;
}

// The page's Content-Security-Policy holds: an inline script does not run, and the page's own
// files break no rule. For the served site and the zip's page from disk.
async function policyFaults(page) {
  return page.evaluate(async () => {
    const faults = window.violations.map((v) => `the policy stopped ${v}`);
    const script = document.createElement("script");
    script.textContent = "window.inlineRan = true;";
    document.head.append(script);
    await new Promise((resolve) => setTimeout(resolve, 50));
    if (window.inlineRan) faults.push("an inline script ran");
    return faults;
  });
}

async function watchPolicy(page) {
  await page.evaluateOnNewDocument(() => {
    window.violations = [];
    // The inline script of policyFaults comes after the faults are read.
    document.addEventListener("securitypolicyviolation",
                              (e) => window.violations.push(`${e.violatedDirective} ${e.blockedURI}`));
  });
}

// The zip's page opened from disk (or the served site): the program runs to its result.
async function checkRuns(browser, url) {
  const page = await browser.newPage();
  await watchPolicy(page);
  await page.goto(url);
  const faults = [];
  try {
    await shows(page, "Gradi");
    await page.keyboard.type("359\r59\r59\r");
    await shows(page, result);
  } catch {
    faults.push(`no result: ${await page.evaluate(() => document.getElementById("status").textContent)}`);
  }
  faults.push(...(await policyFaults(page)));
  await page.close();
  return faults;
}

// Failures to load say so, and offer "Run again" only where it can help.
const failures = [
  { name: "no WebAssembly", before: () => { delete window.WebAssembly; },
    says: "cannot run WebAssembly", again: false },
  { name: "the wasm fails to load", block: "geotime1.wasm", says: "could not start", again: true },
];

async function checkFailures(browser, base) {
  const faults = [];
  // A context of its own: no service worker of the other pages serves the files.
  const context = await browser.createBrowserContext();
  for (const f of failures) {
    const page = await context.newPage();
    if (f.before) await page.evaluateOnNewDocument(f.before);
    if (f.block) {
      await page.setRequestInterception(true);
      page.on("request", (r) => (r.url().endsWith(f.block) ? r.abort() : r.continue()));
    }
    await page.goto(base);
    const end = await page.waitForFunction(() => !document.getElementById("end").hidden, { timeout: 5000 })
      .then(() => page.evaluate(() => ({ text: document.getElementById("status").textContent,
                                          again: !document.getElementById("again").hidden,
                                          loading: !document.getElementById("loading").hidden })),
            () => null);
    if (!end || !end.text.includes(f.says) || end.again !== f.again || end.loading) {
      faults.push(`${f.name}: ${JSON.stringify(end)}`);
    }
    await page.close();
  }
  await context.close();
  return faults;
}

// Offline and updated: after one visit the page runs with the server stopped; a second build of
// other content, once served, replaces the first at the next visit, all of it (its page and its
// program run together), and the first build's cache goes. At a sub-path of the server.
async function checkOffline(browser) {
  const faults = [];
  const work = fs.mkdtempSync(path.join(os.tmpdir(), "geotime1-offline-"));
  const served = path.join(work, "site");
  fs.cpSync(site, served, { recursive: true });
  const prefix = "/some/sub/path/";
  let server = await serve(served, 0, prefix);
  const port = server.address().port;
  const url = `http://127.0.0.1:${port}${prefix}`;
  const page = await browser.newPage();
  try {
    await page.goto(url);
    await shows(page, "Gradi");
    await page.evaluate(() => navigator.serviceWorker.ready);
    await new Promise((resolve) => server.close(resolve));
    await page.reload();
    await shows(page, "Gradi").catch(() => faults.push("offline, the reloaded page does not run"));
    // The second build: other text in the page and in the program's file.
    fs.appendFileSync(path.join(served, "page.js"), "\nwindow.secondBuild = true;\n");
    fs.writeFileSync(path.join(served, "index.html"),
                     fs.readFileSync(path.join(served, "index.html"), "utf8").replace("<title>", "<title>(2) "));
    const wasm = path.join(served, "geotime1.wasm");
    fs.appendFileSync(wasm, Buffer.from([0, 7, 6, ...Buffer.from("second")]));  // a custom section
    execFileSync("cmake", [`-DSITE=${served}`, `-DTEMPLATE=${path.join(__dirname, "../../platform/web/service_worker.js")}`,
                           "-P", path.join(__dirname, "../../platform/web/service_worker.cmake")]);
    server = await serve(served, port, prefix);
    await page.reload();
    await page.waitForFunction(() => window.secondBuild && document.title.startsWith("(2)"), { timeout: 10000 })
      .catch(() => faults.push("the second build did not take over"));
    await shows(page, "Gradi").catch(() => faults.push("the second build does not run"));
    const state = await page.evaluate(async () => ({
      caches: (await caches.keys()).length,
      wasm: WebAssembly.Module.customSections(await WebAssembly.compileStreaming(fetch("geotime1.wasm")), "second").length,
    }));
    if (state.caches !== 1 || state.wasm !== 1) faults.push(`after the update: ${JSON.stringify(state)}`);
  } finally {
    await page.close();
    server.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
  return faults;
}

const engines = [
  { name: "chromium", launch: browsers.chromium },
  { name: "firefox", launch: browsers.firefox },
];

(async () => {
  const server = await serve(site, 0, "/any/path/");
  const base = `http://127.0.0.1:${server.address().port}/any/path/`;
  const results = reporter();
  const { report, attempt } = results;
  try {
    for (const engine of engines) {
      const all = engine.name === "chromium";
      const profile = fs.mkdtempSync(path.join(os.tmpdir(), `geotime1-${engine.name}-`));
      const browser = await puppeteer.launch(engine.launch(profile));
      try {
        const runs = [];
        for (const c of cases.filter((c) => all || c.everywhere)) {
          const page = await runPage(browser, base, c);
          runs.push({ c, page, native: runNative(c, page.steps) });
        }
        for (const { c, page, native } of runs) report(`[${engine.name}] ${c.name}`, compare(c, page, await native));
        const notes = [];
        for (const s of screens.filter((s) => all || s.everywhere)) {
          await attempt(`[${engine.name}] fits: ${s.name}`, () => checkFit(browser, base, s, notes));
        }
        for (const note of notes) console.log(`     ${note}`);
        await attempt(`[${engine.name}] copy and paste`, () => checkClipboard(browser, base, all));
        await attempt(`[${engine.name}] the served page's policy`, () => checkRuns(browser, base));
        if (zipFolder) {
          await attempt(`[${engine.name}] the zip's page from disk`,
                        () => checkRuns(browser, `file://${path.resolve(zipFolder)}/index.html`));
        }
        if (all) {
          await attempt(`[${engine.name}] a phone's keyboard`, () => checkPhone(browser, base));
          await attempt(`[${engine.name}] screen reader`, () => checkAccessibility(browser, base));
          await attempt(`[${engine.name}] failures to load`, () => checkFailures(browser, base));
          await attempt(`[${engine.name}] offline and updated`, () => checkOffline(browser));
        }
      } finally {
        await browser.close();
        fs.rmSync(profile, { recursive: true, force: true });
      }
    }
  } finally {
    server.close();
  }
  process.exit(results.summary("page") ? 0 : 1);
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
