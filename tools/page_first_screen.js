// Writes the page's index.html from its template with the program's first screen in it as cells,
// so that the first paint shows the title, the heading and the first prompt in their colours
// before any script runs: one screen of 80 columns and one of 40 (the page shows the one it
// runs), each from its expected screen (tests/data/screens, which `make golden` writes from the
// dialogue), in the standard palette of platform/pc_display.h. What the first paint needs comes
// inside the page, so that it waits for no other file: the page's own style sheet in place of its
// link, and the scripts that fit and show the first screen in place of theirs, each allowed by its
// hash in the page's Content-Security-Policy (which lets no other inline script run). A change of
// the dialogue changes the page through `make golden` and the build; the page test checks the
// cells against the widget's once the program has drawn.
//   node tools/page_first_screen.js TEMPLATE OUTPUT
// TEMPLATE is platform/web/index.html: its comment <!-- first screens --> takes the screens,
// <link rel="stylesheet" href="page.css"> the style sheet beside it, and <script src="NAME">
// </script> of each script inlined the script beside it.
"use strict";
const crypto = require("crypto");
const fs = require("fs");
const path = require("path");
const { readScreen } = require("../tests/web/expected_screen.js");

const screens = [{ name: "first_prompt", columns: 80 }, { name: "first_prompt_40", columns: 40 }];
const inlined = ["page_fit.js", "page_first.js"];
const source = path.join(__dirname, "..");

// The standard palette by PC colour number, as the C++ display rules give it.
function standardPalette() {
  const header = fs.readFileSync(path.join(source, "platform/pc_display.h"), "utf8");
  const list = /standardPalette = \{([^}]*)\}/.exec(header);
  const colours = list ? list[1].match(/0x[0-9A-Fa-f]{6}/g) : null;
  if (!colours || colours.length !== 16) throw new Error("no palette of 16 colours in platform/pc_display.h");
  return colours.map((c) => `#${c.slice(2).toLowerCase()}`);
}

const escape = (text) => text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");

// One screen as the widget lays out its rows: a div per row, a span per run of one attribute
// across all the columns, blanks included, as the program's erase leaves them. The colours are
// the cells' own: the screen's foreground and background are those of the plain attribute (07).
function screenHtml(screen, name, columns, palette) {
  if (screen.columns !== columns || screen.rows !== 25) throw new Error(`${name}: not ${columns}x25`);
  const style = (a, plain) => {
    const parts = [];
    if ((a & 15) !== (plain & 15)) parts.push(`color:${palette[a & 15]}`);
    if (((a >> 4) & 7) !== ((plain >> 4) & 7)) parts.push(`background-color:${palette[(a >> 4) & 7]}`);
    return parts.length ? ` style="${parts.join(";")}"` : "";
  };
  const plain = 0x07;
  const rows = screen.text.map((text, r) => {
    const attributes = screen.attributes[r];
    const line = text.padEnd(columns);
    let html = "";
    for (let c = 0; c < columns;) {
      let n = 1;
      while (c + n < columns && attributes[c + n] === attributes[c]) ++n;
      html += `<span${style(attributes[c], plain)}>${escape(line.slice(c, c + n))}</span>`;
      c += n;
    }
    return `<div>${html}</div>`;
  });
  const { row, column } = screen.cursor;
  return `<div class="first xterm-screen" data-columns="${columns}" data-cursor="${row},${column}" ` +
         `style="color:${palette[plain & 15]};background-color:${palette[plain >> 4]}" aria-hidden="true" ` +
         `hidden><div class="xterm-rows">${rows.join("")}</div></div>`;
}

function main() {
  const [template, output] = process.argv.slice(2);
  if (!template || !output) {
    console.error("usage: node page_first_screen.js TEMPLATE OUTPUT");
    process.exit(2);
  }
  const palette = standardPalette();
  let page = fs.readFileSync(template, "utf8");
  const css = fs.readFileSync(path.join(path.dirname(template), "page.css"), "utf8");
  const replace = (what, by) => {
    if (!page.includes(what)) throw new Error(`${template} has no ${what}`);
    page = page.replace(what, () => by);
  };
  replace('<link rel="stylesheet" href="page.css">', `<style>\n${css}</style>`);
  const hashes = [];
  for (const name of inlined) {
    const script = fs.readFileSync(path.join(path.dirname(template), name), "utf8");
    if (script.includes("</script")) throw new Error(`${name} cannot be inlined: it holds </script`);
    replace(`<script src="${name}"></script>`, `<script>\n${script}</script>`);
    hashes.push(`'sha256-${crypto.createHash("sha256").update(`\n${script}`).digest("base64")}'`);
  }
  replace("script-src 'self'", `script-src 'self' ${hashes.join(" ")}`);
  replace("<!-- first screens -->",
          screens.map((s) => screenHtml(readScreen(s.name), s.name, s.columns, palette)).join("\n"));
  fs.writeFileSync(output, page);
}

main();
