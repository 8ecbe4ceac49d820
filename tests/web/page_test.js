// The page in headless Chromium against the native program in a pseudo-terminal: each script of
// keys is typed into the page; the bytes its terminal widget sent are typed, step by step, into
// the native program (tests/web/native_screen); then every cell, the cursor, whether the run had
// ended after each step, and the exit status must be the same. (The bytes sent to the terminal
// are not compared: the native program redraws once for keys that arrive together, and the pty
// adds a CR before each LF written in its cooked mode.)
//   node page_test.js SITE_FOLDER NATIVE_PROGRAM NATIVE_SCREEN_TOOL
"use strict";
const { execFile } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const puppeteer = require(path.join(__dirname, "../../platform/web/node_modules/puppeteer-core"));
const { serve } = require("./static_server.js");

const [site, nativeProgram, nativeScreen] = process.argv.slice(2);
const quietMs = 200;

// Each step is a list of actions ("key text" types the text, "press KEY" presses a key with its
// modifiers joined by +, "click NAME" clicks a button under the screen); the run is compared after
// the last step.
const cases = [
  { name: "standard run, then Run again", runAgain: true, steps: [["key 359", "press Enter", "key 59", "press Enter",
                                    "key 59", "press Enter"], ["press Enter"]] },
  { name: "editing keys", steps: [
    ["key 12345", "press ArrowLeft", "press ArrowLeft", "press Backspace", "press Delete",
     "press Home", "press Insert", "key 7", "press End", "press Control+ArrowLeft",
     "press ArrowRight", "press Control+End", "press Tab", "key 8"],
    ["press Insert", "press Home", "key 6", "press Control+ArrowRight", "press Enter"],
    ["key abc", "press Escape", "key 30", "press Control+r", "press Home", "key 1",
     "press Control+e", "press Enter"],
    ["click keys", "press ArrowUp", "press Alt+x", "press F1", "press F3", "press F5", "press F7",
     "press F11", "press F12", "press PageDown", "press Escape", "key 4", "click keys",
     "press Enter"],
    ["press Enter"]],
    // The keys whose action in the browser the page stops.
    prevented: ["F1", "F3", "F5", "F7", "F11", "F12", "r", "x", "Backspace", "Tab"] },
  { name: "refused line", steps: [["key 12abc", "press Enter"], ["key 1", "press Enter", "key 2",
                                    "press Enter", "key 3", "press Enter"], ["press Enter"]] },
  { name: "overflow", steps: [["key 1E39", "press Enter"], ["key 1", "press Enter", "key 2",
                                "press Enter", "key 3", "press Enter"], ["press Enter"]] },
  { name: "Ctrl-C: break and the end prompt", steps: [["key 12", "press Control+c"], ["key x"]] },
  { name: "Break button", steps: [["key 1", "press Enter", "key 5", "click break"],
                                  ["press Enter"]] },
  { name: "keys typed before the end prompt do not count",
    steps: [["key 1", "press Enter", "press Control+c", "key x"], ["press Enter"]] },
  { name: "40-column screen", query: "?columns=40", columns: 40,
    steps: [["key 359", "press Enter", "key 59", "press Enter", "key 59", "press Enter"],
            ["press Enter"]] },
  { name: "NO87", query: "?NO87=on", env: ["NO87=on"], writtenFirst: "on\r\n",
    steps: [["key 1.5", "press Enter", "key 2", "press Enter", "key 3", "press Enter"],
            ["press Enter"]] },
];

const buttons = { keys: "#keys button[data-bytes]", break: "#keys button[data-break]" };

async function act(page, action) {
  const [verb, argument] = [action.slice(0, action.indexOf(" ")), action.slice(action.indexOf(" ") + 1)];
  if (verb === "key") return page.keyboard.type(argument);
  if (verb === "click") return page.click(buttons[argument]);
  const keys = argument.split("+");
  const key = keys.pop();
  for (const modifier of keys) await page.keyboard.down(modifier);
  await page.keyboard.press(key);
  for (const modifier of keys.reverse()) await page.keyboard.up(modifier);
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

async function runPage(browser, base, c) {
  const page = await browser.newPage();
  const foreign = [];
  page.on("request", (request) => {
    if (!request.url().startsWith(base)) foreign.push(request.url());
  });
  await page.goto(base + (c.query || ""));
  await page.waitForFunction(() => window.geotime1 && window.geotime1.rows().join("").includes("Gradi"),
                             { timeout: 5000, polling: 20 });
  await settle(page);
  await page.evaluate(() => window.geotime1.takeTyped());  // the widget's answers to the queries
  await page.evaluate(() => {
    // Whether the browser's action was stopped, read once the event has been dispatched.
    window.keysSeen = [];
    window.addEventListener("keydown", (event) => {
      setTimeout(() => window.keysSeen.push({ key: event.key, prevented: event.defaultPrevented }));
    }, true);
  });
  const steps = [];
  for (const step of c.steps) {
    for (const action of step) await act(page, action);
    await settle(page);
    const typed = await page.evaluate(() => window.geotime1.takeTyped());
    // The Break button's key has no byte; Ctrl-C is its twin on a terminal.
    steps.push({ bytes: Buffer.from(typed.map((b) => (b < 0 ? 3 : b))),
                 ended: (await page.evaluate(() => window.geotime1.ended())) !== null });
  }
  await page.waitForFunction(() => window.geotime1.ended() !== null, { timeout: 3000, polling: 20 })
    .catch(() => {});
  const shown = await page.evaluate((columns) => {
    const g = window.geotime1;
    const cells = [];
    for (let r = 1; r <= 25; ++r) for (let col = 1; col <= columns; ++col) cells.push(g.cell(r, col));
    const statusShown = document.getElementById("end").hidden ? "" : document.getElementById("status").textContent;
    return { cells, cursor: g.cursor(), status: g.ended(), statusShown, written: g.written() };
  }, c.columns || 80);
  shown.keysSeen = await page.evaluate(() => window.keysSeen);
  if (c.runAgain) shown.ranAgain = await runAgain(page);
  await page.close();
  return { steps, foreign, ...shown };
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

function compare(c, page, native) {
  const columns = c.columns || 80;
  const faults = [];
  if (page.foreign.length) faults.push(`requests outside the site: ${page.foreign.join(", ")}`);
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
  for (const key of ["row", "column", "visible", "shape"]) {
    if (page.cursor[key] !== native.cursor[key]) {
      faults.push(`cursor ${key}: page ${page.cursor[key]}, native ${native.cursor[key]}`);
    }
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
  if (c.runAgain && !page.ranAgain) faults.push("Run again did not start a new run");
  if (page.status !== null && !page.statusShown.includes(`exit status ${page.status}`)) {
    faults.push(`the page does not say how the run ended: "${page.statusShown}"`);
  }
  return faults;
}

(async () => {
  const server = await serve(site, 0, "/any/path/");
  const base = `http://127.0.0.1:${server.address().port}/any/path/`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "geotime1-chromium-"));
  const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                `--user-data-dir=${profile}`];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");  // root: no sandbox
  const browser = await puppeteer.launch({ executablePath: "/usr/bin/chromium", headless: true, args });
  let failed = 0;
  try {
    const runs = [];
    for (const c of cases) {
      const page = await runPage(browser, base, c);
      runs.push({ c, page, native: runNative(c, page.steps) });
    }
    for (const { c, page, native } of runs) {
      const faults = compare(c, page, await native);
      if (faults.length) {
        ++failed;
        console.log(`FAIL ${c.name}`);
        for (const fault of faults) console.log(`     ${fault}`);
      } else {
        console.log(`ok   ${c.name}`);
      }
    }
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  console.log(`page: ${cases.length - failed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
