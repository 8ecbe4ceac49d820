// The page's first screen, in headless Chromium and Firefox: the cells that the build put into the
// page are the ones the widget draws once the program has taken over, at 80 and 40 columns (by the
// address or by the reader's stored choice) and in the zip's page, in the same place and size (the widget opens on the first screen's fit, and no
// fit runs again); keys typed and buttons pressed before then, while the widget is not there yet
// or the program not running yet, reach the program in order and are echoed once, by it; what a
// screen reader hears says the first prompt once; a failure to start takes the first screen's
// place; and (Chromium) nothing moves from navigation to the first prompt.
//   node page_first_test.js SITE_FOLDER [ZIP_FOLDER]
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const puppeteer = require(path.join(__dirname, "../../platform/web/node_modules/puppeteer-core"));
const browsers = require("./browsers.js");
const { serve } = require("./static_server.js");
const { reporter } = require("./report.js");

const [site, zipFolder] = process.argv.slice(2);
const prompt = "          Gradi .....";

// A served file held on its way: for the server, hold(name) holds the one named by holding()
// until release(), which can also make it fail, then and from then on, until reset().
function makeHolder() {
  let held = null, failing = null, waiting = [];
  return {
    hold(name) {
      if (name === failing) return Promise.reject(new Error(`${name} lost`));
      if (name !== held) return null;
      return new Promise((resolve, reject) => waiting.push(() => (failing === name ? reject() : resolve())));
    },
    holding(name) { held = name; },
    release(fail = false) {
      if (fail) failing = held;
      held = null;
      for (const go of waiting.splice(0)) go();
    },
    reset() {
      failing = null;
      this.release();
    },
  };
}

// A page in a browser context of its own: no service worker or cache of another check serves it.
async function freshPage(browser) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const close = page.close.bind(page);
  page.close = async () => {
    await close();
    await context.close();
  };
  return page;
}

// The cells of a screen as the reader sees them: each row's characters with the colour each is
// drawn in and the background under it, from the rows' spans (the first screen's and the
// widget's rows alike), and each row's box; blanks past the last span are the screen's own.
function shownCells(selector, columns) {
  const screen = document.querySelector(selector);
  const rowList = screen.querySelector(".xterm-rows");
  const background = (element) => {
    for (let e = element; e; e = e.parentElement) {
      const colour = getComputedStyle(e).backgroundColor;
      if (colour !== "rgba(0, 0, 0, 0)" && colour !== "transparent") return colour;
    }
    return "none";
  };
  const screenBackground = background(screen.closest("#frame"));
  const box = screen.getBoundingClientRect();
  const style = getComputedStyle(rowList);
  return {
    box: [box.x, box.y, box.width, box.height],
    font: [style.fontSize, style.letterSpacing],
    rows: [...rowList.children].map((row) => {
      const cells = [];
      for (const span of row.querySelectorAll("span")) {
        const cursor = span.classList.contains("xterm-cursor");
        for (const char of span.textContent) {
          cells.push({ char, fg: getComputedStyle(span).color, bg: background(span), cursor });
        }
      }
      while (cells.length < columns) cells.push({ char: " ", fg: null, bg: screenBackground, cursor: false });
      const r = row.getBoundingClientRect();
      return { cells, box: [r.y, r.height] };
    }),
  };
}

// How the widget's cells differ from the first screen's: a character, the colour of one that is
// not blank, a background (the cursor's cell aside: the widget shows its cursor there), a row's
// place or height, the screen's box or font.
function cellFaults(before, after) {
  const faults = [];
  const near = (a, b) => a.every((v, i) => Math.abs(v - b[i]) < 0.01);
  if (!near(before.box, after.box)) faults.push(`the screen's box ${before.box} became ${after.box}`);
  if (before.font.join() !== after.font.join()) faults.push(`the font ${before.font} became ${after.font}`);
  if (before.rows.length !== after.rows.length) return [...faults, `${before.rows.length} rows became ${after.rows.length}`];
  before.rows.forEach((row, r) => {
    if (!near(row.box, after.rows[r].box)) faults.push(`row ${r + 1}: ${row.box} became ${after.rows[r].box}`);
    row.cells.forEach((cell, c) => {
      const now = after.rows[r].cells[c];
      if (!now || cell.char !== now.char || (cell.char !== " " && cell.fg !== now.fg) ||
          (!now.cursor && cell.bg !== now.bg)) {
        if (faults.length < 8) faults.push(`cell ${r + 1},${c + 1}: ${JSON.stringify(cell)}, widget ${JSON.stringify(now)}`);
      }
    });
  });
  return faults;
}

const settled = (page) => page.waitForFunction(() => window.geotime1 && window.geotime1.settled(200) &&
                                               !document.querySelector("#screen .first"),
                                               { timeout: 10000, polling: 20 });
// The columns control's choice, stored before the page's scripts run.
const storeColumns = (page, value) => page.evaluateOnNewDocument((v) => localStorage.setItem("geotime1 columns", v), value);

// Opens url in page and waits for its first screen, while a file may be held: the navigation
// (going) ends later.
async function openFirst(page, url) {
  const going = page.goto(url).catch(() => {});
  await firstShown(page);
  return { going };
}
const firstShown = (page) => page.waitForFunction(() => document.documentElement.classList.contains("fitted") &&
                                                  document.querySelector("#screen .first:not([hidden])"),
                                                  { timeout: 5000, polling: 20 });

// The first screen while the program's loader is held, then the widget's screen once it has
// taken over: the same cells, in the same place; the log says the title and the prompt once. The
// reader's stored choice of 40 columns (the columns control's) gives the first screen 40 too.
const paints = [
  { name: "80 columns", everywhere: true },
  { name: "40 columns", query: "?columns=40", columns: 40, everywhere: true },
  { name: "40 columns, the stored choice", stored: "40", columns: 40, everywhere: true },
  { name: "the zip's page, served", zip: true },
];

async function checkPaint(browser, base, zipBase, p) {
  const columns = p.columns || 80;
  const page = await freshPage(browser);
  await page.setViewport({ width: 1280, height: 800 });
  if (p.stored) await storeColumns(page, p.stored);
  p.holder.holding("geotime1.js");
  const { going } = await openFirst(page, (p.zip ? zipBase : base) + (p.query || ""));
  const before = await page.evaluate(shownCells, "#screen .first", columns);
  const firstColumns = await page.$eval("#screen .first", (e) => Number(e.dataset.columns));
  const widget = await page.evaluate(() => !!document.querySelector("#screen .xterm"));
  p.holder.release();
  await going;
  await settled(page);
  const after = await page.evaluate(shownCells, "#screen .xterm-screen", columns);
  const said = await page.evaluate(() => [...document.querySelectorAll("#log p")].map((line) => line.textContent));
  await page.close();
  const faults = cellFaults(before, after);
  if (firstColumns !== columns) faults.push(`the first screen has ${firstColumns} columns`);
  if (widget) faults.push("the widget was there before its script");
  if (!before.rows.some((row) => row.cells.map((c) => c.char).join("").startsWith(prompt))) {
    faults.push("the first screen shows no first prompt");
  }
  for (const line of [prompt.trim(), "CONVERSIONE LONGITUDINE DA GRADI A ORE"]) {
    const times = said.filter((text) => text.replace(/\s+/g, " ").includes(line.slice(0, 18))).length;
    if (times !== 1) faults.push(`the log says "${line}" ${times} times: ${JSON.stringify(said)}`);
  }
  return faults;
}

// Keys typed and a button pressed before the program takes over, whichever file is still on its
// way (the widget's script: no widget yet; the program's wasm: the widget is there, the program
// is not running), reach the program in order; the first screen echoes nothing meanwhile, and
// the program echoes each once.
const earlyKeys = [
  { name: "before the widget", held: "geotime1.js", everywhere: true },
  { name: "before the program", held: "geotime1.wasm", everywhere: true },
];

async function checkEarlyKeys(browser, base, k) {
  const faults = [];
  const page = await freshPage(browser);
  await page.setViewport({ width: 1280, height: 800 });
  k.holder.holding(k.held);
  const { going } = await openFirst(page, base);
  if (k.held === "geotime1.wasm") {
    await page.waitForFunction(() => window.geotime1, { timeout: 5000, polling: 20 });
  }
  await page.keyboard.type("1");
  await page.click('#keys button[data-key="ctrl-t"]');
  await page.keyboard.type("5\r0\r");
  const meanwhile = await page.evaluate((at) => {
    const first = document.querySelector("#screen .first");
    const box = first && first.getBoundingClientRect();
    const top = box && document.elementFromPoint(box.x + box.width / 2, box.y + box.height / 2);
    return { rows: first ? [...first.querySelectorAll(".xterm-rows > div")].map((row) => row.textContent) : null,
             onTop: !!top && first.contains(top), at };
  }, k.held);
  k.holder.release();
  await going;
  await settled(page);
  const shown = await page.evaluate(() => ({ rows: window.geotime1.rows(), typed: window.geotime1.takeTyped() }));
  await page.close();
  if (!meanwhile.rows) return ["the first screen went before the program ran"];
  if (meanwhile.rows.join("\n").match(/Gradi \.{5} ?\S|Minuti/)) faults.push(`the first screen echoed: ${meanwhile.rows[9]}`);
  if (!meanwhile.onTop) faults.push("the first screen is not over the widget");
  // The keys alone: the widget is asked nothing at start.
  const typed = Buffer.from(shown.typed).toString("latin1");
  if (typed !== "1\x145\r0\r") faults.push(`the program got ${JSON.stringify(typed)}`);
  const want = { 9: `${prompt} 15`, 10: "          Minuti .... 0", 11: "          Secondi ..." };
  for (const [r, text] of Object.entries(want)) {
    if (shown.rows[r].trimEnd() !== text) faults.push(`row ${Number(r) + 1} is "${shown.rows[r].trimEnd()}", not "${text}"`);
  }
  if (!shown.rows[24].includes("1")) faults.push(`no function-key line on row 25: "${shown.rows[24]}"`);
  return faults;
}

// A program that cannot start: its sentence in the first screen's place, in the same box.
async function checkFailure(browser, base, holder) {
  const page = await freshPage(browser);
  await page.setViewport({ width: 1280, height: 800 });
  holder.holding("geotime1.wasm");
  const { going } = await openFirst(page, base);
  const box = await page.$eval("#screen .first", (e) => e.getBoundingClientRect().toJSON());
  holder.release(true);
  await going;
  const said = await page.waitForFunction(() => document.querySelector("#screen .first.said"), { timeout: 5000 })
    .then(() => page.$eval("#screen .first.said", (e) => ({ text: e.textContent, box: e.getBoundingClientRect().toJSON() })),
          () => null);
  await page.close();
  if (!said || !said.text.includes("could not start")) return [`the screen says ${JSON.stringify(said)}`];
  if (Math.abs(said.box.width - box.width) > 0.5 || Math.abs(said.box.height - box.height) > 0.5) {
    return [`the box was ${box.width}x${box.height}, is ${said.box.width}x${said.box.height}`];
  }
  return [];
}

// Nothing moves from navigation to the first prompt: the layout shifts that Chromium reports add
// up to at most 0.02, on a desktop, at 40 columns and on a phone whose processor is four times
// slower.
const shiftCases = [
  { name: "1280x800", viewport: { width: 1280, height: 800 } },
  { name: "1280x800, 40 columns", viewport: { width: 1280, height: 800 }, query: "?columns=40" },
  { name: "1280x800, 40 columns stored", viewport: { width: 1280, height: 800 }, stored: "40" },
  { name: "Pixel 5, 4x slower", device: puppeteer.KnownDevices["Pixel 5"], slower: 4 },
];

async function checkShifts(browser, base, s) {
  const page = await freshPage(browser);
  if (s.device) await page.emulate(s.device);
  else await page.setViewport(s.viewport);
  if (s.slower) await page.emulateCPUThrottling(s.slower);
  if (s.stored) await storeColumns(page, s.stored);
  await page.evaluateOnNewDocument(() => {
    window.shifts = [];
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) {
        if (!entry.hadRecentInput) window.shifts.push(entry.value);
      }
    }).observe({ type: "layout-shift", buffered: true });
  });
  await page.goto(base + (s.query || ""));
  await settled(page);
  const shifts = await page.evaluate(() => window.shifts);
  await page.close();
  const total = shifts.reduce((a, b) => a + b, 0);
  return total <= 0.02 ? [] : [`layout shift ${total.toFixed(3)} (${shifts.map((v) => v.toFixed(3)).join(" + ")})`];
}

const engines = [
  { name: "chromium", launch: browsers.chromium },
  { name: "firefox", launch: browsers.firefox },
];

(async () => {
  const holder = makeHolder();
  const hold = (name) => holder.hold(name);
  const server = await serve(site, 0, "/site/", hold);
  const base = `http://127.0.0.1:${server.address().port}/site/`;
  const zipServer = zipFolder ? await serve(zipFolder, 0, "/zip/", hold) : null;
  const zipBase = zipServer ? `http://127.0.0.1:${zipServer.address().port}/zip/` : null;
  const results = reporter();
  // Each check starts with no file held.
  const attempt = async (name, check) => {
    await results.attempt(name, check);
    holder.reset();
  };
  try {
    for (const engine of engines) {
      const all = engine.name === "chromium";
      const profile = fs.mkdtempSync(path.join(os.tmpdir(), `geotime1-first-${engine.name}-`));
      const browser = await puppeteer.launch(engine.launch(profile));
      try {
        for (const p of paints.filter((p) => (all || p.everywhere) && (!p.zip || zipBase))) {
          await attempt(`[${engine.name}] first screen: ${p.name}`, () => checkPaint(browser, base, zipBase, { ...p, holder }));
        }
        for (const k of earlyKeys.filter((k) => all || k.everywhere)) {
          await attempt(`[${engine.name}] keys ${k.name}`, () => checkEarlyKeys(browser, base, { ...k, holder }));
        }
        await attempt(`[${engine.name}] a failure to start`, () => checkFailure(browser, base, holder));
        if (all) {
          for (const s of shiftCases) await attempt(`[${engine.name}] no layout shift: ${s.name}`, () => checkShifts(browser, base, s));
        }
      } finally {
        await browser.close();
        fs.rmSync(profile, { recursive: true, force: true });
      }
    }
  } finally {
    server.close();
    if (zipServer) zipServer.close();
  }
  process.exit(results.summary("first screen") ? 0 : 1);
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
