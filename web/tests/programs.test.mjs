// Every program in Debian's headless chromium: its first screens match the headless host's
// golden files, the canvas shows the PC's colours and 40 columns, the viewer's F5 and a dropped
// file, and a screenshot of each program for the README.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { decodePng, expectGolden, journeys, openProgram, serveSite, sourceDir, startBrowser,
         screenRows, type, waitForFirstScreen, waitForScreen } from "./site.mjs";

let site;
let chromium;

before(async () => {
  site = await serveSite();
  chromium = await startBrowser();
});
after(async () => {
  await chromium.close();
  await site.close();
});

// The canvas as a PNG, saved in build/web/screenshots; PCC_UPDATE_SCREENSHOTS=1 writes those
// that `readme` marks into web/screenshots, where the README shows them.
async function screenshot(page, name, { readme = true } = {}) {
  const canvas = await page.$("#screen");
  const png = await canvas.screenshot({ type: "png" });
  const dir = process.env.PCC_UPDATE_SCREENSHOTS === "1" && readme
    ? join(sourceDir, "web", "screenshots") : join(sourceDir, "build", "web", "screenshots");
  mkdirSync(dir, { recursive: true });
  writeFileSync(join(dir, name + ".png"), png);
  return png;
}

for (const { program, steps, shot } of journeys) {
  test(`${program} starts, takes keys and shows the headless host's screens`, async () => {
    const { page, requests } = await openProgram(chromium.browser, site.url, program);
    assert.match(await page.title(), new RegExp(`^${program}: `));
    assert.ok((await page.$eval(".help", (help) => help.textContent)).length > 40);
    assert.equal(await page.evaluate(() => document.activeElement.id), "screen",
                 "the screen has the keyboard focus from the start");
    for (const [keys, golden] of steps) {
      await type(page, keys);
      await expectGolden(page, program, golden);
    }
    await screenshot(page, shot ?? program, { readme: shot === undefined });
    assert.ok(requests.some((url) => url.endsWith(`/${program}.wasm`)), requests.join("\n"));
    assert.deepEqual(requests.filter((url) => !url.startsWith(site.url)), [],
                     "every request goes to the site itself");
    await page.close();
  });
}

test("the index offers the five programs, from the site alone", async () => {
  const page = await chromium.browser.newPage();
  const requests = [];
  page.on("request", (request) => requests.push(request.url()));
  await page.goto(site.url);
  const links = await page.$$eval("ul.programs a", (all) => all.map((a) => a.href));
  assert.deepEqual(links, ["pozzly", "draveno", "lorrin", "kestrum", "tembrel"]
    .map((name) => `${site.url}${name}.html`));
  assert.ok(requests.length >= 2, requests.join("\n"));
  assert.deepEqual(requests.filter((url) => !url.startsWith(site.url)), [],
                   "every request goes to the site itself");
  await page.close();
});

// The viewer's start-up screen names the drive's folder in row 7, as the headless test masks it.
function treePath(rows) {
  const masked = [...rows];
  masked[6] = (masked[6].slice(0, 4) + "C:\\TREE".padEnd(71) + masked[6].slice(75))
    .replace(/ +$/, "");
  return masked;
}

test("lorrin starts on drive C:, F5 lists the directories instead of reloading", async () => {
  const { page } = await openProgram(chromium.browser, site.url, "lorrin");
  await expectGolden(page, "lorrin", "main_screen.txt", treePath);
  await page.evaluate(() => { window.notReloaded = true; });
  await page.keyboard.press("F5");
  // The drive's root holds no directories: the parent entry and the two diskette drives.
  const rows = await waitForScreen(page, (r) => r[0].includes("Filename= 3 Dirs"));
  assert.deepEqual(rows.slice(8, 12).map((row) => row.slice(4, 12).trimEnd()),
                   ["│ ..", "│ [-A-]", "│ [-B-]", "│"], rows.join("\n"));
  assert.equal(await page.evaluate(() => window.notReloaded), true, "the page was reloaded");
  await page.keyboard.press("Escape");
  await page.close();
});

test("lorrin lists the sample files of its drive C:", async () => {
  const { page } = await openProgram(chromium.browser, site.url, "lorrin");
  await waitForScreen(page, (rows) => rows.some((row) => row.includes("File Name:")));
  await type(page, [..."*.TXT", "Enter"]);
  const rows = await waitForScreen(page, (r) => r.some((row) => row.includes("paging.txt")));
  const listed = rows.join("\n");
  // The viewer shows the names in lower case.
  for (const name of ["readme.txt", "lorrin.txt", "pozzly.txt", "wide.txt"]) {
    assert.ok(listed.includes(name), `${name} is listed:\n${listed}`);
  }
  await screenshot(page, "lorrin");
  await page.close();
});

test("lorrin opens a file dropped on the page", async () => {
  const { page } = await openProgram(chromium.browser, site.url, "lorrin");
  await waitForScreen(page, (rows) => rows.some((row) => row.includes("File Name:")));
  await page.evaluate(() => {
    const transfer = new DataTransfer();
    transfer.items.add(new File(["Dropped on the page\nsecond line\n"], "DROPPED.TXT"));
    document.getElementById("screen").dispatchEvent(
      new DragEvent("drop", { dataTransfer: transfer, bubbles: true, cancelable: true }));
  });
  const rows = await waitForScreen(page, (r) => r.some((row) => row.includes("Dropped on")));
  assert.ok(rows.some((row) => row.includes("second line")), rows.join("\n"));
  // The viewer reads files of 90,000 bytes at most: one byte more is not copied.
  await page.evaluate(() => {
    const chooser = document.getElementById("files");
    const transfer = new DataTransfer();
    transfer.items.add(new File(["x".repeat(90000)], "LIMIT.TXT"));
    transfer.items.add(new File(["x".repeat(90001)], "BIGGER.TXT"));
    chooser.files = transfer.files;
    chooser.dispatchEvent(new Event("change"));
  });
  // The note is written once every chosen file has been read and copied (or refused).
  await page.waitForFunction(() => document.getElementById("drive-note").textContent
    .includes("BIGGER.TXT"));
  const copied = await page.evaluate(() => {
    const exists = (name) => window.Module.FS.analyzePath("/C/" + name).exists;
    return { limit: exists("LIMIT.TXT"), bigger: exists("BIGGER.TXT"),
             note: document.getElementById("drive-note").textContent };
  });
  assert.deepEqual([copied.limit, copied.bigger], [true, false]);
  assert.match(copied.note, /BIGGER\.TXT is larger than 90,000 bytes and was not copied/);
  await page.close();
});

test("a screenshot's pixels have the PC palette's exact values", async () => {
  const { page } = await openProgram(chromium.browser, site.url, "pozzly");
  await expectGolden(page, "pozzly", "title.txt");
  const png = decodePng(await screenshot(page, "pozzly-title", { readme: false }));
  // Row 1 is a bar of colour 3 (cyan, 0x00AAAA) behind blanks; row 12 holds the question in
  // bright white (0xFFFFFF) on black from column 23: the "W" has lit pixels in its first column.
  assert.equal(png.pixel(4, 8).toString(16), "aaaa");
  assert.equal(png.pixel(100, 16 * 6 + 8), 0x000000);
  const screen = await page.evaluate(() => window.pccTest.screen());
  const attribute = screen.cells[11 * 80 + 22] >> 8;
  assert.equal(attribute & 15, 15);
  let lit = 0;
  for (let y = 16 * 11; y < 16 * 12; ++y) {
    for (let x = 22 * 9; x < 23 * 9; ++x) if (png.pixel(x, y) === 0xffffff) ++lit;
  }
  assert.ok(lit > 0, "the W of the question is drawn in 0xFFFFFF");
  await page.close();
});

test("40 columns fill the width: cells of 18 x 16", async () => {
  const { page } = await openProgram(chromium.browser, site.url, "tembrel");
  await expectGolden(page, "tembrel", "question_40.txt");
  const screen = await page.evaluate(() => window.pccTest.screen());
  assert.equal(screen.width, 40);
  const png = decodePng(await screenshot(page, "tembrel-40", { readme: false }));
  assert.equal(png.width, 720);
  // The last row's text ends at column 40 - n: its last lit pixel lies in that cell's 18 pixels.
  const rowIndex = screen.cells.findLastIndex((cell) => (cell & 255) !== 32 && (cell & 255) !== 0);
  const column = rowIndex % 40;
  const row = Math.floor(rowIndex / 40);
  let rightmost = -1;
  for (let x = 0; x < 720; ++x) {
    for (let y = row * 16; y < row * 16 + 16; ++y) {
      if (png.pixel(x, y) !== 0) rightmost = x;
    }
  }
  assert.ok(rightmost >= column * 18 && rightmost < column * 18 + 18,
            `column ${column + 1} ends at pixel ${rightmost}`);
  await page.close();
});

test("the monochrome display is a phosphor screen of the console's adapter 1", async () => {
  const { page } = await openProgram(chromium.browser, site.url, "tembrel", { display: "amber" });
  // On a monochrome adapter the bowling game keeps 80 columns.
  await expectGolden(page, "tembrel", "question_80.txt");
  const png = decodePng(await screenshot(page, "tembrel-amber"));
  // Black and the amber phosphor's two intensities only, never a colour of the palette.
  const seen = new Set();
  for (let y = 0; y < png.height; ++y) {
    for (let x = 0; x < png.width; ++x) seen.add(png.pixel(x, y));
  }
  const amber = [0xc08000, 0xffc040];
  const others = [...seen].filter((c) => c !== 0 && !amber.includes(c));
  assert.deepEqual(others.map((c) => c.toString(16)), []);
  assert.ok(amber.some((c) => seen.has(c)), "the text is lit in amber");
  await page.close();
});

// The WAV sink's samples of the viewer's message tone (600 Hz for 4 clock ticks), from the
// native console-play.
function wavSamples(item) {
  const dir = mkdtempSync(join(tmpdir(), "pcc-wav-"));
  try {
    const file = join(dir, "tone.wav");
    const player = process.env.PCC_CONSOLE_PLAY ||
                   join(sourceDir, "build", "release", "console", "audio", "console-play");
    execFileSync(player, ["--wav", file, item]);
    const wav = readFileSync(file);
    const data = wav.indexOf("data", 12, "latin1");
    const bytes = wav.readUInt32LE(data + 4);
    return new Int16Array(wav.buffer.slice(wav.byteOffset + data + 8,
                                           wav.byteOffset + data + 8 + bytes));
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

test("the page's samples of a tone are the WAV sink's samples of it", async () => {
  const { page } = await openProgram(chromium.browser, site.url, "lorrin");
  await waitForScreen(page, (rows) => rows.some((row) => row.includes("File Name:")));
  await page.evaluate(() => { window.pccTest.recordSound = true; });
  // A name that is not on the drive: the error message sounds the message tone.
  await type(page, [..."NOSUCH.TXT", "Enter"]);
  await page.waitForFunction(() => window.pccTest.soundLog.length > 0);
  const played = await page.evaluate(() => {
    const entry = window.pccTest.soundLog[0];
    return { frames: Array.from(entry.frames), sampleRate: entry.sampleRate };
  });
  assert.equal(played.sampleRate, 48000);
  const expected = wavSamples("tone:600:4");
  // 4 ticks of 1/18.2 s are 88 units of 1/400 s: 10,560 frames, in the file and on the page.
  assert.equal(expected.length, 10560);
  assert.equal(played.frames.length, 10560);
  // The page's buffer starts 32 frames (the synthesiser's lag) before the tone, with the
  // band-limited step's first half; from the tone's start on it is the file's sound.
  const lag = 32;
  assert.deepEqual(played.frames.slice(lag),
                   Array.from(expected.subarray(0, played.frames.length - lag)));
  assert.ok(played.frames.some((frame) => Math.abs(frame) > 7000), "the tone is not silence");
  await page.close();
});

test("the mute switch silences what plays and schedules nothing until it is off", async () => {
  const { page } = await openProgram(chromium.browser, site.url, "lorrin");
  await waitForScreen(page, (rows) => rows.some((row) => row.includes("File Name:")));
  await page.evaluate(() => { window.pccTest.recordSound = true; });
  const counters = () => page.evaluate(() => ({ ...window.pccTest.counters,
                                                sounds: window.pccTest.soundLog.length }));
  // A name that is not on the drive sounds the message tone; the first key started the audio.
  const missing = async () => {
    const { sounds } = await counters();
    await type(page, [..."NOSUCH.TXT", "Enter"]);
    await page.waitForFunction((n) => window.pccTest.soundLog.length > n, {}, sounds);
    await waitForScreen(page, (rows) => rows.some((row) => row.includes("File Name:")));
  };
  await type(page, ["x", "Backspace"]);
  await page.waitForFunction(() => window.pccTest.audioState() === "running");
  await missing();
  const heard = await counters();
  assert.ok(heard.buffersScheduled > 0, "the tone was handed to Web Audio");

  // A sound of a minute, as a long tune is, stops at once when the switch is turned on.
  await page.evaluate(() => window.Module.pcc.playSound(new Int16Array(48000 * 60).fill(8000),
                                                          48000, performance.now()));
  assert.ok((await page.evaluate(() => window.pccTest.soundsPlaying())) >= 1);
  await page.click("#mute");
  assert.equal(await page.evaluate(() => window.pccTest.soundsPlaying()), 0);
  assert.equal(await page.evaluate(() => document.activeElement.id), "screen");

  const before = await counters();
  await missing();
  const muted = await counters();
  assert.ok(muted.sounds > before.sounds, "the program still played its tone");
  assert.equal(muted.buffersScheduled, before.buffersScheduled, "a buffer played while muted");

  await page.click("#mute");
  await missing();
  assert.ok((await counters()).buffersScheduled > muted.buffersScheduled, "sound is back");
  await page.close();
});

test("a key wait sleeps until a key: no wake-ups without input", async () => {
  const { page } = await openProgram(chromium.browser, site.url, "pozzly");
  await expectGolden(page, "pozzly", "title.txt");
  const before = await page.evaluate(() => ({ ...window.pccTest.counters }));
  await new Promise((resolve) => setTimeout(resolve, 1000));
  const idle = await page.evaluate(() => ({ ...window.pccTest.counters }));
  assert.equal(idle.wakeUps, before.wakeUps, "the program woke up while no key came");
  assert.equal(idle.cellsDrawn, before.cellsDrawn, "cells were drawn while nothing changed");
  await type(page, ["Y"]);
  await expectGolden(page, "pozzly", "instructions.txt");
  await page.close();
});

test("at its end a program's last screen stays, and any key starts it again", async () => {
  const { page } = await openProgram(chromium.browser, site.url, "lorrin");
  await waitForScreen(page, (rows) => rows.some((row) => row.includes("File Name:")));
  await page.keyboard.press("Escape");
  await page.waitForFunction(() => window.pccTest.screen().ended);
  const note = await page.$eval("#message", (m) => ({ hidden: m.hidden, text: m.innerText,
                                                      link: m.querySelector("a").href }));
  assert.equal(note.hidden, false);
  assert.match(note.text, /Press any key to start again/);
  assert.equal(note.link, site.url + "index.html");
  await Promise.all([page.waitForNavigation(), page.keyboard.press("x")]);
  await waitForFirstScreen(page);
  await waitForScreen(page, (rows) => rows.some((row) => row.includes("File Name:")));
  await page.close();
});

test("pasted text is typed; one typed character redraws only its cells", async () => {
  const { page } = await openProgram(chromium.browser, site.url, "lorrin");
  await waitForScreen(page, (rows) => rows.some((row) => row.includes("File Name:")));
  // The key's handler runs the program to its next key wait and draws, all before it returns:
  // counted around it, the cursor's blink (a timer) cannot add cells however slow the machine.
  const { redrawn, screen } = await page.evaluate(() => {
    const drawn = window.pccTest.counters.cellsDrawn;
    document.getElementById("screen").dispatchEvent(
      new KeyboardEvent("keydown", { key: "P", bubbles: true, cancelable: true }));
    return { redrawn: window.pccTest.counters.cellsDrawn - drawn,
             screen: window.pccTest.screen() };
  });
  assert.ok(screenRows(screen)[3].includes("│P.*"), screenRows(screen).join("\n"));
  // The typed cell and the cursor's new cell; never the whole screen.
  assert.ok(redrawn >= 1 && redrawn <= 2, `${redrawn} cells drawn for one key`);
  await page.keyboard.press("Backspace");
  await page.evaluate(() => {
    const transfer = new DataTransfer();
    transfer.setData("text/plain", "WIDE.TXT\r\n");
    document.dispatchEvent(new ClipboardEvent("paste", { clipboardData: transfer,
                                                         bubbles: true, cancelable: true }));
  });
  await waitForScreen(page, (rows) => rows.some((row) => row.includes("lines of 156 columns")));
  await page.close();
});

test("Ctrl+C stops a program through its key wait, and the page offers a new start", async () => {
  const { page } = await openProgram(chromium.browser, site.url, "pozzly");
  await expectGolden(page, "pozzly", "title.txt");
  await page.keyboard.down("Control");
  await page.keyboard.press("c");
  await page.keyboard.up("Control");
  await page.waitForFunction(() => window.pccTest.screen().ended);
  const text = await page.$eval("#message", (m) => m.innerText);
  assert.match(text, /The program was stopped: interrupted/);
  assert.match(text, /Press any key to start again/);
  // The last screen stays.
  await expectGolden(page, "pozzly", "title.txt");
  await page.close();
});

test("a failure inside the page shows a message and the way back, never a raw error", async () => {
  const { page } = await openProgram(chromium.browser, site.url, "draveno");
  await page.evaluate(() => window.Module.onAbort("planted failure"));
  const note = await page.$eval("#message", (m) => ({ hidden: m.hidden, text: m.innerText,
                                                      link: m.querySelector("a").href }));
  assert.equal(note.hidden, false);
  assert.match(note.text, /internal error \(planted failure\)/);
  assert.equal(note.link, site.url + "index.html");
  await page.close();
});

// Whether the pixel (x, y) of a cell differs from the cell's background.
function litIn(png, screen, row, column, x, y) {
  const cell = screen.cells[(row - 1) * screen.width + column - 1];
  const background = [0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500,
                      0xaaaaaa][(cell >> 12) & 7];
  return png.pixel((column - 1) * 9 + x, (row - 1) * 16 + y) !== background;
}

test("the ninth pixel column repeats the eighth for the line-drawing codes 192-223", async () => {
  {
    const { page } = await openProgram(chromium.browser, site.url, "lorrin");
    await expectGolden(page, "lorrin", "main_screen.txt", treePath);
    const png = decodePng(await screenshot(page, "lorrin-frame", { readme: false }));
    const screen = await page.evaluate(() => window.pccTest.screen());
    // Row 2, column 2: a horizontal line (196) runs on through the gap between the cells.
    assert.equal(screen.cells[80 + 1] & 255, 196);
    const stroke = [...Array(16).keys()].filter((y) => litIn(png, screen, 2, 2, 4, y));
    assert.ok(stroke.length > 0);
    for (const y of stroke) {
      assert.ok(litIn(png, screen, 2, 2, 8, y), `line 196 is joined at scan line ${y}`);
    }
    // Row 4: the "*" of the pattern (42) touches its eighth column, but its ninth stays blank.
    // The cursor stands on the first star and may be in its lit phase: take one it is not on.
    const onCursor = (i) => screen.cursor.visible && i === (screen.cursor.row - 1) * 80 +
                            screen.cursor.column - 1;
    const star = screen.cells.findIndex((cell, i) => i >= 3 * 80 && (cell & 255) === 42 &&
                                        !onCursor(i));
    const column = star - 3 * 80 + 1;
    const touching = [...Array(16).keys()].filter((y) => litIn(png, screen, 4, column, 7, y));
    assert.ok(touching.length > 0, "the star reaches its eighth column");
    for (const y of touching) {
      assert.ok(!litIn(png, screen, 4, column, 8, y), `the star's ninth column, line ${y}`);
    }
    await page.close();
  }
  {
    const { page } = await openProgram(chromium.browser, site.url, "kestrum");
    await type(page, ["Enter"]);
    await expectGolden(page, "kestrum", "title.txt");
    const png = decodePng(await screenshot(page, "kestrum-frame", { readme: false }));
    const screen = await page.evaluate(() => window.pccTest.screen());
    // Row 2, column 1: the full block (219, cyan on black) is one of the range, so it fills
    // all nine columns: the frame is a solid bar.
    assert.equal(screen.cells[80], 219 | (3 << 8));
    for (let y = 0; y < 16; ++y) {
      assert.equal(png.pixel(7, 16 + y), 0x00aaaa, `block 219's eighth column, line ${y}`);
      assert.equal(png.pixel(8, 16 + y), 0x00aaaa, `block 219's ninth column, line ${y}`);
    }
    await page.close();
  }
});

test("the browser's own keys are kept from the browser while the screen has focus", async () => {
  const { page } = await openProgram(chromium.browser, site.url, "lorrin");
  await waitForScreen(page, (rows) => rows.some((row) => row.includes("File Name:")));
  const kept = await page.evaluate(() => {
    const canvas = document.getElementById("screen");
    const keys = [{ key: "F1" }, { key: "F5" }, { key: "F10" }, { key: "F11" },
                  { key: "w", ctrlKey: true }, { key: "Backspace" }, { key: "Tab" }];
    return keys.map((init) => !canvas.dispatchEvent(
      new KeyboardEvent("keydown", { ...init, bubbles: true, cancelable: true })));
  });
  assert.deepEqual(kept, [true, true, true, true, true, true, true]);
  await page.close();
});

test("the on-screen key row types the keys a touch screen lacks", async () => {
  const { page } = await openProgram(chromium.browser, site.url, "lorrin");
  await waitForScreen(page, (rows) => rows.some((row) => row.includes("File Name:")));
  await page.click('#touch-keys button[data-key="F5"]');
  await waitForScreen(page, (rows) => rows[0].includes("Filename= 3 Dirs"));
  assert.equal(await page.evaluate(() => document.activeElement.id), "screen");
  await page.close();
});

test("with the bowling game's Caps Lock on, Shift gives lower case as on the PC", async () => {
  const { page } = await openProgram(chromium.browser, site.url, "tembrel");
  await expectGolden(page, "tembrel", "question_40.txt");
  await type(page, ["1"]);
  await page.keyboard.type("a");
  await page.keyboard.down("Shift");
  await page.keyboard.type("B");
  await page.keyboard.up("Shift");
  const rows = await waitForScreen(page, (r) => r.some((row) => row.includes("Ab")));
  assert.ok(!rows.some((row) => row.includes("AB") || row.includes("aB")), rows.join("\n"));
  await page.close();
});
