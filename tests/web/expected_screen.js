// The expected screens of tests/data/screens, in the format that tests/expected_screen.h
// describes: the size, the lines typed, each row's text (trailing blanks dropped), each cell's PC
// attribute and the cursor. A line that fits none of the forms, or rows that do not add up, throw.
"use strict";
const fs = require("fs");
const path = require("path");

const folder = path.join(__dirname, "../data/screens");

function readScreen(name) {
  const s = { columns: 0, rows: 0, typed: [], text: [], attributes: [], cursor: null };
  const runs = [];
  const fail = (why) => { throw new Error(`screen ${name}: ${why}`); };
  fs.readFileSync(path.join(folder, `${name}.txt`), "utf8").split("\n").forEach((line, i) => {
    let m;
    if (line === "" || line.startsWith("#")) return;
    if ((m = /^size (\d+)x(\d+)$/.exec(line))) [s.columns, s.rows] = [Number(m[1]), Number(m[2])];
    else if (line === "type" || line.startsWith("type ")) s.typed.push(line.slice(5));
    else if (line.startsWith("|")) s.text.push(line.slice(1));
    else if ((m = /^cursor (\d+),(\d+)$/.exec(line))) s.cursor = { row: Number(m[1]), column: Number(m[2]) };
    else if ((m = /^(\d+):((?: [0-9A-F]{2}\*\d+)+)$/.exec(line))) runs.push([Number(m[1]), m[2]]);
    else fail(`line ${i + 1} is not a line of a screen`);
  });
  if (!s.rows || s.text.length !== s.rows) fail(`${s.text.length} rows, not ${s.rows}`);
  s.attributes = s.text.map(() => Array(s.columns).fill(0x07));
  for (const [r, list] of runs) {
    if (r < 1 || r > s.rows) fail(`no row ${r}`);
    const row = (s.attributes[r - 1] = []);
    for (const [, a, n] of list.matchAll(/([0-9A-F]{2})\*(\d+)/g)) row.push(...Array(Number(n)).fill(parseInt(a, 16)));
    if (row.length !== s.columns) fail(`row ${r}: runs of ${row.length} columns`);
  }
  return s;
}

module.exports = { readScreen };
