// What the browser tests and the benchmark share: the built site served on 127.0.0.1 (static
// files only), Debian's chromium or firefox-esr started headless through puppeteer-core, the
// page's test hook read as screen rows, and the programs' journeys through their golden screens.
import { createServer } from "node:http";
import { mkdtempSync, readFileSync, rmSync, statSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, extname, join, normalize } from "node:path";
import { fileURLToPath } from "node:url";
import { createRequire } from "node:module";
import { inflateSync } from "node:zlib";
import assert from "node:assert/strict";
import puppeteer from "puppeteer-core";

const here = dirname(fileURLToPath(import.meta.url));
export const sourceDir = normalize(join(here, "..", ".."));
export const siteDir = process.env.PCC_WEB_SITE || join(sourceDir, "build", "web", "site");
const keys = createRequire(import.meta.url)(join(sourceDir, "web", "site", "keys.js"));

const types = {
  ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".wasm": "application/wasm",
  ".gz": "application/gzip", ".data": "application/octet-stream", ".txt": "text/plain",
};

// The site on an ephemeral port; resolves to { url, close }.
export function serveSite() {
  const server = createServer((request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, "http://x").pathname));
    const file = join(siteDir, path === "/" ? "index.html" : path);
    if (!file.startsWith(siteDir)) {
      response.writeHead(403).end();
      return;
    }
    try {
      if (!statSync(file).isFile()) throw new Error("not a file");
      const type = types[extname(file)] || "application/octet-stream";
      response.writeHead(200, { "Content-Type": type });
      response.end(readFileSync(file));
    } catch {
      response.writeHead(404).end();
    }
  });
  return new Promise((resolve) => {
    server.listen(0, "127.0.0.1", () => {
      resolve({
        url: `http://127.0.0.1:${server.address().port}/`,
        close: () => new Promise((done) => server.close(done)),
      });
    });
  });
}

// Debian's chromium, headless, with a profile of its own that is removed afterwards.
export async function startBrowser() {
  const profile = mkdtempSync(join(tmpdir(), "pcc-chromium-"));
  const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                `--user-data-dir=${profile}`];
  // The sandbox cannot start as root.
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({
    executablePath: process.env.PCC_CHROMIUM || "/usr/bin/chromium",
    headless: true,
    args,
    defaultViewport: { width: 1000, height: 720 },
  });
  return {
    browser,
    close: async () => {
      await browser.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// Debian's firefox-esr, headless, driven over WebDriver BiDi (puppeteer makes its profile).
export async function startFirefox() {
  const browser = await puppeteer.launch({
    browser: "firefox",
    executablePath: process.env.PCC_FIREFOX || "/usr/bin/firefox-esr",
    headless: true,
    defaultViewport: { width: 1000, height: 720 },
  });
  return { browser, close: () => browser.close() };
}

// Opens a program's page and waits for its first screen (font loaded, cells presented).
export async function openProgram(browser, url, name, { display = "colour" } = {}) {
  const page = await browser.newPage();
  const requests = [];
  page.on("request", (request) => requests.push(request.url()));
  await page.evaluateOnNewDocument((d) => localStorage.setItem("pcc-display", d), display);
  await page.goto(url + name + ".html");
  await waitForFirstScreen(page);
  return { page, requests };
}

// Waits until the page has drawn its first screen in the font.
export async function waitForFirstScreen(page) {
  await page.waitForFunction(() => window.pccTest?.counters.firstScreenMs !== null);
}

// Waits until the page's screen satisfies `test` (rows of text), and returns the rows.
export async function waitForScreen(page, test, timeoutMs = 10000) {
  const end = Date.now() + timeoutMs;
  let rows = [];
  while (Date.now() < end) {
    rows = screenRows(await page.evaluate(() => window.pccTest.screen()));
    if (test(rows)) return rows;
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
  throw new Error("the screen did not come:\n" + rows.join("\n"));
}

// Types keys as a person does: a name of more than one character ("Enter", "F1") is pressed.
export async function type(page, keys) {
  for (const key of keys) {
    if (key.length > 1) await page.keyboard.press(key);
    else await page.keyboard.type(key);
  }
}

// Waits until the screen (through `mask`) is the program's golden file `file`.
export async function expectGolden(page, program, file, mask = (rows) => rows) {
  const expected = goldenRows(program, file);
  try {
    await waitForScreen(page, (rows) => mask(rows).every((row, i) => row === expected[i]));
  } catch (error) {
    assert.fail(`${program}: the screen is not ${file}\n${error.message}`);
  }
}

// Each program from its start: keys typed as a person types them, screens as the headless
// host's golden files hold them. The README shows the last screen of each, but the viewer's list
// of files (`shot` names another picture).
export const journeys = [
  { program: "pozzly", steps: [[[], "title.txt"], [["Y"], "instructions.txt"]] },
  { program: "draveno", steps: [[["y"], "instructions.txt"], [[" "], "board.txt"]] },
  { program: "kestrum", steps: [[["Enter"], "title.txt"], [["y"], "instructions.txt"],
                                [[" "], "destroyer_0_hits.txt"]] },
  { program: "tembrel", steps: [[[], "question_40.txt"],
                                [["4", ..."ann", "Enter", ..."bob", "Enter", ..."cyd", "Enter",
                                  ..."dee"], "names_40.txt"],
                                [["Enter", ..."60"], "difficulty_40.txt"]] },
  { program: "lorrin", steps: [[[..."NOTES.TXT", "F1"], "help_screen.txt"]],
    shot: "lorrin-help" },
];

// The pictures of the control codes 1-31, as the console's screen text shows them.
const controlPictures = "☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";

export function characterOf(code) {
  if (code === 0 || code === 255) return " ";
  if (code < 32) return controlPictures[code - 1];
  if (code === 127) return "⌂";
  if (code < 127) return String.fromCharCode(code);
  return keys.PCC_CP437_HIGH[code - 128];
}

// The hook's cells as 25 rows of text without trailing blanks, as the golden files hold them.
export function screenRows(screen) {
  const rows = [];
  for (let row = 0; row < 25; ++row) {
    let text = "";
    for (let column = 0; column < screen.width; ++column) {
      text += characterOf(screen.cells[row * screen.width + column] & 255);
    }
    rows.push(text.replace(/ +$/, ""));
  }
  return rows;
}

export function goldenRows(program, file) {
  const lines = readFileSync(join(sourceDir, program, "tests", "golden", file), "utf8").split("\n");
  const rows = lines.slice(0, 25).map((line) => line.replace(/ +$/, ""));
  while (rows.length < 25) rows.push("");
  return rows;
}

// A PNG (8-bit RGB or RGBA, not interlaced) decoded: pixel(x, y) is its RGB value as a number.
export function decodePng(png) {
  const width = png.readUInt32BE(16);
  const height = png.readUInt32BE(20);
  const channels = png[25] === 6 ? 4 : 3;
  const chunks = [];
  for (let at = 8; at < png.length;) {
    const length = png.readUInt32BE(at);
    if (png.toString("latin1", at + 4, at + 8) === "IDAT") {
      chunks.push(png.subarray(at + 8, at + 8 + length));
    }
    at += length + 12;
  }
  const raw = inflateSync(Buffer.concat(chunks));
  const stride = width * channels;
  const pixels = new Uint8Array(stride * height);
  for (let row = 0; row < height; ++row) {
    const filter = raw[row * (stride + 1)];
    const data = raw.subarray(row * (stride + 1) + 1, (row + 1) * (stride + 1));
    const line = pixels.subarray(row * stride, (row + 1) * stride);
    const previous = row > 0 ? pixels.subarray((row - 1) * stride, row * stride)
                             : new Uint8Array(stride);
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? line[i - channels] : 0;
      const b = previous[i];
      const c = i >= channels ? previous[i - channels] : 0;
      let predictor = 0;
      if (filter === 1) predictor = a;
      else if (filter === 2) predictor = b;
      else if (filter === 3) predictor = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        predictor = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[i] = (data[i] + predictor) & 255;
    }
  }
  return {
    width,
    height,
    pixel: (x, y) => {
      const at = y * stride + x * channels;
      return (pixels[at] << 16) | (pixels[at + 1] << 8) | pixels[at + 2];
    },
  };
}
