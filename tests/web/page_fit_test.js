// The page as it grows with its reader, in headless Chromium and Firefox: browser zoom (emulated
// after load as a CSS viewport of 1/z at z times the device pixel ratio, at once or in two steps)
// enlarges the screen's glyphs with the page, the screen scrolling in its own box with the
// cursor's row in sight; pinch-zoom leaves the font alone; forced colours draw each row once; the
// 40-column control; the cursor steady under reduced motion; a larger default font size; no
// sideways scroll of the page at 320 px; the page's head and manifest; no error logged, the zip's
// page from disk included.
//   node page_fit_test.js SITE_FOLDER [ZIP_FOLDER]
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const modules = path.join(__dirname, "../../platform/web/node_modules");
const puppeteer = require(path.join(modules, "puppeteer-core"));
const browsers = require("./browsers.js");
const { serve } = require("./static_server.js");
const { reporter } = require("./report.js");

const [site, zipFolder] = process.argv.slice(2);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const shows = (page, text, timeout = 5000) => page.waitForFunction(
  (t) => window.geotime1 && window.geotime1.rows().join("\n").includes(t), { timeout, polling: 20 }, text);

// A page of its own browser context (its own storage) with its first prompt on the screen.
async function open(browser, url, viewport) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  if (viewport) await page.setViewport(viewport);
  await page.goto(url);
  await shows(page, "Gradi");
  await page.waitForFunction(() => window.geotime1.settled(200), { timeout: 5000, polling: 20 });
  return { page, close: () => context.close() };
}

// The screen's cells in CSS and device px, its box, the cursor's cell, and the page's widths.
function measure(page) {
  return page.evaluate(() => {
    const drawn = document.querySelector("#screen .xterm-screen").getBoundingClientRect();
    const box = document.getElementById("screen").getBoundingClientRect();
    const g = window.geotime1;
    const cell = { width: drawn.width / g.columns, height: drawn.height / 25 };
    const { row, column } = g.cursor();
    const cursor = { left: drawn.left + (column - 1) * cell.width, top: drawn.top + (row - 1) * cell.height };
    cursor.right = cursor.left + cell.width;
    cursor.bottom = cursor.top + cell.height;
    const view = window.visualViewport;
    const inside = (r, o) => r.left >= o.left - 0.5 && r.top >= o.top - 0.5 && r.right <= o.right + 0.5 &&
                             r.bottom <= o.bottom + 0.5;
    const viewRect = { left: 0, top: 0, right: view.width, bottom: view.height };
    return {
      cell, deviceHeight: cell.height * devicePixelRatio,
      font: parseFloat(getComputedStyle(document.querySelector("#screen .xterm-rows")).fontSize),
      cursorSeen: inside(cursor, box) && inside(cursor, viewRect),
      screenInView: inside(drawn, viewRect),
      pageWidth: document.documentElement.scrollWidth, viewWidth: document.documentElement.clientWidth,
      boxScrolls: { x: document.getElementById("screen").scrollWidth > document.getElementById("screen").clientWidth,
                    y: document.getElementById("screen").scrollHeight > document.getElementById("screen").clientHeight },
    };
  });
}

// Waits until the screen's font and the cell's size hold still after a change.
async function steady(page) {
  let last = "";
  for (let i = 0; i < 40; ++i) {
    await sleep(100);
    const now = JSON.stringify(await measure(page));
    if (now === last) return;
    last = now;
  }
}

function sidewaysFaults(m, where) {
  return m.pageWidth > m.viewWidth ? [`${where}: the page scrolls sideways (${m.pageWidth} px in ${m.viewWidth})`] : [];
}

// Zoom after load, from a 1280x720 window: the glyphs grow in device px with the zoom, the cursor's
// row stays in sight, typing too, and the page never scrolls sideways; a reload keeps the zoom's
// effect; a window resized at that zoom fits again. The glyph sizes go to the notes.
const zooms = [2, 4];
async function checkZoom(browser, base, notes) {
  const faults = [];
  const window = { width: 1280, height: 720 };
  const { page, close } = await open(browser, base, { ...window, deviceScaleFactor: 1 });
  const at100 = await measure(page);
  const sizes = [`100 % ${at100.deviceHeight.toFixed(1)}`];
  for (const z of zooms) {
    await page.setViewport({ width: window.width / z, height: window.height / z, deviceScaleFactor: z });
    await steady(page);
    const m = await measure(page);
    sizes.push(`${z * 100} % ${m.deviceHeight.toFixed(1)}`);
    if (m.deviceHeight < 0.9 * z * at100.deviceHeight) {
      faults.push(`at ${z * 100} % the cells are ${m.deviceHeight} device px high, at 100 % ${at100.deviceHeight}`);
    }
    if (!m.cursorSeen) faults.push(`at ${z * 100} % the cursor's row is out of sight`);
    faults.push(...sidewaysFaults(m, `at ${z * 100} %`));
    if (!m.boxScrolls.x || !m.boxScrolls.y) faults.push(`at ${z * 100} % the screen's box does not scroll: ${JSON.stringify(m.boxScrolls)}`);
  }
  notes.push(`cells of ${sizes.join(", ")} device px high`);
  await page.setViewport({ width: window.width / 2, height: window.height / 2, deviceScaleFactor: 2 });
  await steady(page);
  await page.keyboard.type("3590");
  await steady(page);
  if (!(await measure(page)).cursorSeen) faults.push("at 200 %, typing takes the cursor out of sight");
  const zoomed = await measure(page);
  await page.reload();
  await shows(page, "Gradi");
  await steady(page);
  const reloaded = await measure(page);
  if (Math.abs(reloaded.deviceHeight - zoomed.deviceHeight) > 2) {
    faults.push(`reloaded at 200 %, the cells are ${reloaded.deviceHeight} device px high, not ${zoomed.deviceHeight}`);
  }
  await page.setViewport({ width: (window.width / 2) * 0.75, height: (window.height / 2) * 0.75, deviceScaleFactor: 2 });
  await steady(page);
  const resized = await measure(page);
  if (Math.abs(resized.cell.height / zoomed.cell.height - 0.75) > 0.08) {
    faults.push(`a window resized at 200 % to 3/4 gives cells ${resized.cell.height} CSS px high, from ${zoomed.cell.height}`);
  }
  await close();
  // Loaded at a zoom already set: the screen fits the window, as large as it fits whole.
  const loaded = await open(browser, base, { width: window.width / 2, height: window.height / 2, deviceScaleFactor: 2 });
  const m = await measure(loaded.page);
  if (!m.screenInView || m.boxScrolls.x || m.boxScrolls.y) faults.push("loaded at 200 %, the screen does not fit the window");
  await loaded.close();
  return faults;
}

// A zoom told in two steps, as a browser may deliver it (the new size and the new ratio in
// separate events, or the ratio in none): the same glyphs as a zoom told at once, and a reload
// keeps them. Each step is a window of its own for a moment, a new size at the old ratio or the
// old size at the new ratio.
const twoSteps = [
  { name: "the size, then the ratio", step: (z, from) => ({ width: 1280 / z, height: 720 / z, deviceScaleFactor: from }) },
  { name: "the ratio, then the size", step: (z, from) => ({ width: 1280 / from, height: 720 / from, deviceScaleFactor: z }) },
];
async function checkZoomInSteps(browser, base) {
  const faults = [];
  for (const { name, step } of twoSteps) {
    const { page, close } = await open(browser, base, { width: 1280, height: 720, deviceScaleFactor: 1 });
    const at100 = await measure(page);
    for (const z of zooms) {
      await page.setViewport(step(z, z / 2));
      await sleep(50);
      await page.setViewport({ width: 1280 / z, height: 720 / z, deviceScaleFactor: z });
      await sleep(400);  // past the end of the burst
      await steady(page);
      const m = await measure(page);
      if (Math.abs(m.deviceHeight - z * at100.deviceHeight) > 2) {
        faults.push(`${name}: at ${z * 100} % the cells are ${m.deviceHeight} device px high, at 100 % ${at100.deviceHeight}`);
      }
    }
    await page.setViewport({ width: 640, height: 360, deviceScaleFactor: 2 });
    await steady(page);
    const zoomed = await measure(page);
    await page.reload();
    await shows(page, "Gradi");
    await steady(page);
    const reloaded = await measure(page);
    if (Math.abs(reloaded.deviceHeight - zoomed.deviceHeight) > 2) {
      faults.push(`${name}: reloaded at 200 %, the cells are ${reloaded.deviceHeight} device px high, not ${zoomed.deviceHeight}`);
    }
    await close();
  }
  return faults;
}

// Pinch-zoom on a phone: a visual viewport of scale 2 leaves the font as it was, and so does the
// pinch's end.
async function checkPinch(browser, base) {
  const faults = [];
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.emulate(puppeteer.KnownDevices["Pixel 5"]);
  await page.goto(base);
  await shows(page, "Gradi");
  await steady(page);
  const before = (await measure(page)).font;
  const client = await page.createCDPSession();
  for (const scale of [2, 1]) {
    await client.send("Emulation.setPageScaleFactor", { pageScaleFactor: scale });
    await page.waitForFunction((s) => visualViewport.scale === s, { timeout: 2000 }, scale)
      .catch(() => faults.push(`no visual viewport of scale ${scale}`));
    await steady(page);
    const font = (await measure(page)).font;
    if (font !== before) faults.push(`at a pinch scale of ${scale} the font is ${font} px, not ${before}`);
  }
  await context.close();
  return faults;
}

// Chromium's forced colours (Windows High Contrast): the screen drawn once, that is, as it is drawn
// with the widget's hidden rows removed; the screen's colours kept; the page's buttons in the
// system's colours, with a focus ring in its highlight colour.
async function checkForcedColours(browser, base) {
  const faults = [];
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const client = await page.createCDPSession();
  await client.send("Emulation.setEmulatedMedia", { features: [{ name: "forced-colors", value: "active" }] });
  await page.setViewport({ width: 1280, height: 800 });
  await page.goto(base);
  await shows(page, "Gradi");
  // The widget brings its rows for a screen reader up to date at most once a second.
  await page.waitForFunction(() => document.querySelector("#screen .xterm-accessibility-tree").textContent.includes("Gradi"),
                             { timeout: 3000 }).catch(() => faults.push("the hidden rows never held the prompt"));
  await page.evaluate(() => document.activeElement.blur());  // no cursor, which may blink
  await sleep(100);
  const frame = await page.$("#frame");
  const drawn = await frame.screenshot();
  await page.evaluate(() => { document.querySelector("#screen .xterm-accessibility").style.display = "none"; });
  await sleep(100);
  if (!drawn.equals(await frame.screenshot())) faults.push("the screen is drawn twice: the hidden rows show");
  const colours = await page.evaluate(() => {
    const probe = document.createElement("span");
    document.body.append(probe);
    const system = (name) => { probe.style.color = name; return getComputedStyle(probe).color; };
    const title = [...document.querySelectorAll("#screen .xterm-rows span")].find((s) => s.textContent.includes("CONVERSIONE"));
    const button = document.querySelector('#keys button[data-key="ctrl-t"]');
    button.focus({ focusVisible: true });
    const style = getComputedStyle(button);
    return { title: title && getComputedStyle(title).color, button: style.color, buttonText: system("ButtonText"),
             outline: `${style.outlineStyle} ${style.outlineColor}`, highlight: system("Highlight") };
  });
  if (colours.title !== "rgb(255, 255, 85)") faults.push(`the title is drawn in ${colours.title}, not its yellow`);
  if (colours.button !== colours.buttonText) faults.push(`a button's text is ${colours.button}, not ButtonText`);
  if (colours.outline !== `solid ${colours.highlight}`) faults.push(`a focused button's outline is ${colours.outline}`);
  await context.close();
  return faults;
}

// Chromium's reduced motion: the cursor has the shape the program asks for and does not blink;
// without it, it blinks.
const motions = [{ reduce: true, blink: false }, { reduce: false, blink: true }];
async function checkMotion(browser, base) {
  const faults = [];
  for (const m of motions) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.emulateMediaFeatures([{ name: "prefers-reduced-motion", value: m.reduce ? "reduce" : "no-preference" }]);
    await page.setViewport({ width: 1280, height: 800 });
    await page.goto(base);
    await shows(page, "Gradi");
    await page.click("#screen");
    await sleep(200);
    const cursor = await page.evaluate(() => {
      const element = document.querySelector("#screen .xterm-cursor");
      return element && { blinks: element.classList.contains("xterm-cursor-blink") || element.getAnimations().length > 0,
                          underline: element.classList.contains("xterm-cursor-underline"),
                          shape: window.geotime1.cursor().shape };
    });
    const where = m.reduce ? "with reduced motion" : "without reduced motion";
    if (!cursor) faults.push(`${where}: no cursor`);
    else if (cursor.blinks !== m.blink || !cursor.underline || cursor.shape !== "underline") faults.push(`${where}: the cursor is ${JSON.stringify(cursor)}`);
    await context.close();
  }
  return faults;
}

// The 40-column control: it starts the page again at the other width, says so, and keeps the
// choice for the next visit and in the address.
async function checkColumnsControl(browser, base) {
  const faults = [];
  const { page, close } = await open(browser, base, { width: 1280, height: 800 });
  const state = () => page.evaluate(() => ({ columns: window.geotime1.columns, query: location.search,
                                             label: document.getElementById("columns").textContent }));
  const visits = [
    { click: true, columns: 40, query: "?columns=40", label: "Use 80 columns" },
    { visit: "", columns: 40, query: "?columns=40", label: "Use 80 columns" },
    { click: true, columns: 80, query: "", label: "Use 40 columns" },
    { visit: "", columns: 80, query: "", label: "Use 40 columns" },
  ];
  for (const v of visits) {
    if (v.click) await Promise.all([page.waitForNavigation(), page.click("#columns")]);
    else await page.goto(base + v.visit);
    await shows(page, "Gradi").catch(() => {});
    const s = await state();
    if (s.columns !== v.columns || s.query !== v.query || s.label !== v.label) {
      faults.push(`${v.click ? "after a click" : "at the next visit"}: ${JSON.stringify(s)}`);
    }
  }
  await close();
  return faults;
}

// At 320 px and at 100 %, nothing scrolls sideways, the screen's box included.
const narrow = [{ query: "" }, { query: "?columns=40" }];
async function checkNarrow(browser, base) {
  const faults = [];
  for (const n of narrow) {
    const { page, close } = await open(browser, base + n.query, { width: 320, height: 568 });
    // The widget brings its rows for a screen reader up to date at most once a second.
    await page.waitForFunction(() => document.querySelector("#screen .xterm-accessibility-tree").textContent.includes("Gradi"),
                               { timeout: 3000 }).catch(() => faults.push("the hidden rows never held the prompt"));
    const m = await measure(page);
    faults.push(...sidewaysFaults(m, `320 px${n.query}`));
    if (m.boxScrolls.x || m.boxScrolls.y) faults.push(`320 px${n.query}: the screen's box scrolls`);
    await close();
  }
  return faults;
}

// Chromium's default font size at twice its own: the page's lines grow with it, and the screen
// keeps more than half of the height.
async function checkFontSize(browser, base) {
  const faults = [];
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const client = await page.createCDPSession();
  await client.send("Page.enable");
  await client.send("Page.setFontSizes", { fontSizes: { standard: 32 } });
  await page.setViewport({ width: 1280, height: 800 });
  await page.goto(base);
  await shows(page, "Gradi");
  await steady(page);
  const got = await page.evaluate(() => ({
    help: getComputedStyle(document.getElementById("help")).fontSize,
    screen: document.querySelector("#screen .xterm-screen").getBoundingClientRect().height / innerHeight,
  }));
  if (got.help !== "32px" || got.screen <= 0.5) faults.push(`at a default font of 32 px: ${JSON.stringify(got)}`);
  await context.close();
  return faults;
}

// What the browser logs as errors, from the served page and the zip's page opened from disk.
async function checkConsole(browser, url) {
  // In the default context: Chromium fetches the manifest only there.
  const page = await browser.newPage();
  const errors = [];
  page.on("console", (m) => { if (m.type() === "error") errors.push(m.text()); });
  page.on("pageerror", (e) => errors.push(String(e)));
  await page.goto(url);
  await shows(page, "Gradi");
  await sleep(500);
  await page.close();
  return errors.map((e) => `logged: ${e}`);
}

// The page's head and what it serves: an h1 and a description, the manifest's id and maskable
// icon, and no source map named that the site does not have.
async function checkServed(base) {
  const faults = [];
  const text = async (name) => {
    const response = await fetch(new URL(name, base));
    if (!response.ok) faults.push(`${name}: ${response.status}`);
    return response.ok ? response.text() : "";
  };
  const html = await text("index.html");
  if (!/<h1[ >]/.test(html)) faults.push("no h1");
  if (!/<meta name="description" content="[^"]{20,}">/.test(html)) faults.push("no description");
  const manifest = JSON.parse(await text("manifest.webmanifest"));
  if (!manifest.id) faults.push("the manifest has no id");
  const maskable = manifest.icons.find((icon) => icon.purpose === "maskable");
  if (!maskable) faults.push("no maskable icon");
  else await text(maskable.src);
  for (const name of ["xterm.js", "geotime1.js", ...fs.readdirSync(site).filter((n) => /^page.*\.js$/.test(n))]) {
    const map = /sourceMappingURL=(\S+)/.exec(await text(name));
    if (map) {
      const response = await fetch(new URL(map[1], base));
      if (!response.ok) faults.push(`${name} names the source map ${map[1]}, which the site does not have`);
    }
  }
  return faults;
}

const engines = [
  { name: "chromium", launch: browsers.chromium, all: true },
  { name: "firefox", launch: browsers.firefox, all: false },
];

(async () => {
  const server = await serve(site, 0, "/some/path/");
  const base = `http://127.0.0.1:${server.address().port}/some/path/`;
  const results = reporter();
  const { attempt } = results;
  try {
    await attempt("the page's head and manifest", () => checkServed(base));
    for (const engine of engines) {
      const profile = fs.mkdtempSync(path.join(os.tmpdir(), `geotime1-fit-${engine.name}-`));
      const browser = await puppeteer.launch(engine.launch(profile));
      const tag = `[${engine.name}]`;
      try {
        const notes = [];
        await attempt(`${tag} zoom enlarges the screen`, () => checkZoom(browser, base, notes));
        for (const note of notes) console.log(`     ${note}`);
        await attempt(`${tag} a zoom told in two steps`, () => checkZoomInSteps(browser, base));
        await attempt(`${tag} the 40-column control`, () => checkColumnsControl(browser, base));
        await attempt(`${tag} 320 px wide`, () => checkNarrow(browser, base));
        await attempt(`${tag} no error logged by the served page`, () => checkConsole(browser, base));
        if (zipFolder) {
          await attempt(`${tag} no error logged by the zip's page from disk`,
                        () => checkConsole(browser, `file://${path.resolve(zipFolder)}/index.html`));
        }
        if (engine.all) {
          await attempt(`${tag} pinch-zoom`, () => checkPinch(browser, base));
          await attempt(`${tag} forced colours`, () => checkForcedColours(browser, base));
          await attempt(`${tag} reduced motion`, () => checkMotion(browser, base));
          await attempt(`${tag} a larger default font size`, () => checkFontSize(browser, base));
        }
      } finally {
        await browser.close();
        fs.rmSync(profile, { recursive: true, force: true });
      }
    }
  } finally {
    server.close();
  }
  process.exit(results.summary("page fit") ? 0 : 1);
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
