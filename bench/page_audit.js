// The page audited as its users' browsers and auditors would: Lighthouse (npm lighthouse 12.2.3,
// a development package of platform/web) on its desktop and mobile presets, in Debian's Chromium
// (CHROME_PATH, never a downloaded browser), and axe-core on the page once its first prompt is
// there; one table of scores and metrics. The site is served as a host should serve it: each
// file compressed with gzip. Lighthouse 12.2.3 cannot read the layout shifts from the trace of
// Chromium 156 (its layout-shift audits fail with a frame_sequence error): the table then gives
// the shift measured here, by a PerformanceObserver from navigation to the widget's prompt under
// the same emulation. A benchmark, not a test: `make audit`, outside `make test`.
//   node bench/page_audit.js [SITE_FOLDER]      (build-web/site)
"use strict";
const fs = require("fs");
const http = require("http");
const os = require("os");
const path = require("path");
const zlib = require("zlib");
const modules = path.join(__dirname, "../platform/web/node_modules");
const puppeteer = require(path.join(modules, "puppeteer-core"));
const { chromium } = require(path.join(__dirname, "../tests/web/browsers.js"));

const site = path.resolve(process.argv[2] || path.join(__dirname, "../build-web/site"));
const chromePath = process.env.CHROME_PATH || "/usr/bin/chromium";
const types = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".css": "text/css",
  ".wasm": "application/wasm", ".png": "image/png", ".svg": "image/svg+xml", ".txt": "text/plain",
  ".webmanifest": "application/manifest+json",
};

// The site with gzip where the browser takes it.
function serveCompressed(folder) {
  const server = http.createServer((request, response) => {
    let name = decodeURIComponent(new URL(request.url, "http://localhost").pathname).slice(1) || "index.html";
    const file = path.join(folder, name);
    if (!file.startsWith(folder + path.sep) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      response.writeHead(404, { "Content-Type": "text/plain" });
      return response.end("404\n");
    }
    const headers = { "Content-Type": types[path.extname(file)] || "application/octet-stream", Vary: "Accept-Encoding" };
    let body = fs.readFileSync(file);
    if (/\bgzip\b/.test(request.headers["accept-encoding"] || "") && !/\.png$/.test(file)) {
      body = zlib.gzipSync(body, { level: 9 });
      headers["Content-Encoding"] = "gzip";
    }
    response.writeHead(200, headers);
    response.end(body);
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

// Chromium's flags for Lighthouse: headless, and without the sandbox only where root cannot
// have one.
function chromeFlags() {
  const flags = ["--headless=new", "--disable-gpu", "--no-first-run", "--disable-background-networking"];
  if (process.getuid && process.getuid() === 0) flags.push("--no-sandbox");
  return flags;
}

// The layout shift from navigation to the widget's prompt, under a preset's emulation.
async function measuredShift(browser, url, preset) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const screen = preset.screenEmulation;
  await page.setViewport({ width: screen.width, height: screen.height, deviceScaleFactor: screen.deviceScaleFactor,
                           isMobile: screen.mobile, hasTouch: screen.mobile });
  if (preset.cpu > 1) await page.emulateCPUThrottling(preset.cpu);
  await page.evaluateOnNewDocument(() => {
    window.shift = 0;
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) if (!entry.hadRecentInput) window.shift += entry.value;
    }).observe({ type: "layout-shift", buffered: true });
  });
  await page.goto(url);
  await page.waitForFunction(() => window.geotime1 && window.geotime1.rows().join("").includes("Gradi") &&
                             !document.querySelector("#screen .first"), { timeout: 20000, polling: 20 });
  await new Promise((resolve) => setTimeout(resolve, 500));
  const shift = await page.evaluate(() => window.shift);
  await context.close();
  return shift;
}

// axe-core's violations on the page with its first prompt, by impact.
async function axeScan(browser, url) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 1280, height: 800 });
  await page.goto(url);
  await page.waitForFunction(() => window.geotime1 && window.geotime1.rows().join("").includes("Gradi"),
                             { timeout: 20000, polling: 20 });
  // Through the protocol: the page's policy lets no other script in.
  await page.evaluate(fs.readFileSync(path.join(modules, "axe-core/axe.min.js"), "utf8"));
  const result = await page.evaluate(async () => {
    const r = await window.axe.run(document);
    return { violations: r.violations.map((v) => ({ id: v.id, impact: v.impact, nodes: v.nodes.length })),
             passes: r.passes.length };
  });
  await context.close();
  return result;
}

(async () => {
  if (!fs.existsSync(path.join(site, "index.html"))) throw new Error(`no site in ${site}: make web`);
  const { default: lighthouse } = await import(path.join(modules, "lighthouse/core/index.js"));
  const { default: desktopConfig } = await import(path.join(modules, "lighthouse/core/config/desktop-config.js"));
  const constants = await import(path.join(modules, "lighthouse/core/config/constants.js"));
  const chromeLauncher = await import(path.join(modules, "chrome-launcher/dist/index.js"));
  const server = await serveCompressed(site);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "geotime1-audit-"));
  const rows = [];
  let axe = null;
  try {
    const presets = [
      { name: "desktop", config: desktopConfig, screenEmulation: constants.screenEmulationMetrics.desktop, cpu: 1 },
      { name: "mobile", config: undefined, screenEmulation: constants.screenEmulationMetrics.mobile, cpu: 4 },
    ];
    for (const preset of presets) {
      const chrome = await chromeLauncher.launch({ chromePath, chromeFlags: chromeFlags() });
      try {
        const result = await lighthouse(url, { port: chrome.port, output: "json", logLevel: "error" }, preset.config);
        const { categories, audits } = result.lhr;
        const score = (c) => (categories[c] && categories[c].score !== null ? Math.round(categories[c].score * 100) : "n/a");
        const metric = (id, unit) => {
          const a = audits[id];
          if (!a || a.numericValue === undefined) return null;
          return unit === "s" ? `${(a.numericValue / 1000).toFixed(2)} s` : unit === "ms" ? `${Math.round(a.numericValue)} ms`
                                                                          : a.numericValue.toFixed(3);
        };
        const failed = Object.values(audits).filter((a) => a.scoreDisplayMode === "error").map((a) => a.id);
        const lcpElement = audits["largest-contentful-paint-element"];
        const lcpNode = lcpElement && lcpElement.details && lcpElement.details.items && lcpElement.details.items[0];
        const lcpItem = lcpNode && lcpNode.items && lcpNode.items[0] && lcpNode.items[0].node;
        rows.push({
          preset: preset.name, performance: score("performance"), accessibility: score("accessibility"),
          "best practices": score("best-practices"), SEO: score("seo"),
          FCP: metric("first-contentful-paint", "s"), LCP: metric("largest-contentful-paint", "s"),
          TBT: metric("total-blocking-time", "ms"), "speed index": metric("speed-index", "s"),
          CLS: metric("cumulative-layout-shift", ""),
          failed, lcpElement: lcpItem ? `${lcpItem.selector} "${(lcpItem.nodeLabel || "").slice(0, 40)}"` : null,
          below100: ["accessibility", "best-practices", "seo"].flatMap((c) => (categories[c] ? categories[c].auditRefs : [])
            .filter((ref) => ref.weight > 0 && audits[ref.id].score !== null && audits[ref.id].score < 1).map((ref) => ref.id)),
        });
      } finally {
        await chrome.kill();
      }
    }
    const browser = await puppeteer.launch({ ...chromium(profile), executablePath: chromePath });
    try {
      for (const [i, preset] of presets.entries()) {
        const shift = await measuredShift(browser, url, preset);
        if (rows[i].CLS === null) rows[i].CLS = `${shift.toFixed(3)} (measured)`;
        rows[i].measuredShift = shift;
      }
      axe = await axeScan(browser, url);
    } finally {
      await browser.close();
    }
  } finally {
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  const columns = ["preset", "performance", "accessibility", "best practices", "SEO", "FCP", "LCP", "TBT",
                   "speed index", "CLS"];
  console.log(`| ${columns.join(" | ")} |`);
  console.log(`|${columns.map(() => "---").join("|")}|`);
  for (const row of rows) console.log(`| ${columns.map((c) => (row[c] === null ? "n/a" : row[c])).join(" | ")} |`);
  for (const row of rows) {
    console.log(`${row.preset}: largest contentful paint ${row.lcpElement || "not named"}; layout shift measured ` +
                `${row.measuredShift.toFixed(3)}`);
    if (row.failed.length) console.log(`${row.preset}: Lighthouse's audits that failed to run: ${row.failed.join(", ")}`);
    if (row.below100.length) console.log(`${row.preset}: below full marks: ${row.below100.join(", ")}`);
  }
  const byImpact = {};
  for (const v of axe.violations) byImpact[v.impact] = (byImpact[v.impact] || []).concat(`${v.id} (${v.nodes})`);
  console.log(`axe-core: ${axe.violations.length} violations` +
              (axe.violations.length ? `: ${Object.entries(byImpact).map(([k, v]) => `${k} ${v.join(", ")}`).join("; ")}` : "") +
              `, ${axe.passes} rules passed`);
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
