// Figures of the browser build (printed, not judged): load to first screen, the site's size per
// program (gzip -9), one key to the changed cells on the canvas, and the processor time while a
// program waits for a key. Run after tools/web-test: (cd web/tests && npm run bench).
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { gzipSync } from "node:zlib";
import { openProgram, serveSite, siteDir, startBrowser, waitForScreen } from "./site.mjs";

const programs = ["pozzly", "draveno", "lorrin", "kestrum", "tembrel"];
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const kib = (bytes) => (bytes / 1024).toFixed(1) + " KiB";
const gzipped = (file) => gzipSync(readFileSync(join(siteDir, file)), { level: 9 }).length;

const site = await serveSite();
const chromium = await startBrowser();
try {
  console.log("Site size per program (gzip -9): the program's script and wasm (+ data), and the");
  console.log("pages' shared files (console.js, keys.js, style.css, the font) once:");
  const shared = ["console.js", "keys.js", "style.css", "fonts/default8x16.psf.gz"]
    .reduce((sum, file) => sum + gzipped(file), 0);
  for (const name of programs) {
    const own = [`${name}.js`, `${name}.wasm`, `${name}.html`]
      .concat(name === "lorrin" ? ["lorrin.data"] : []);
    const size = own.reduce((sum, file) => sum + gzipped(file), 0);
    console.log(`  ${name.padEnd(8)} ${kib(size).padStart(10)}   ` +
                `with the shared files ${kib(size + shared)}`);
  }

  console.log("\nPage load to first screen (font read, cells drawn), median of 5 loads:");
  for (const name of programs) {
    const times = [];
    for (let i = 0; i < 5; ++i) {
      const { page } = await openProgram(chromium.browser, site.url, name);
      times.push(await page.evaluate(() => window.pccTest.counters.firstScreenMs));
      await page.close();
    }
    console.log(`  ${name.padEnd(8)} ${median(times).toFixed(1).padStart(7)} ms`);
  }

  console.log("\nOne key to the changed cells on the canvas (the key event's handler runs the");
  console.log("program to its next key wait and draws), median of 100 keys:");
  {
    const { page } = await openProgram(chromium.browser, site.url, "lorrin");
    await waitForScreen(page, (rows) => rows.some((row) => row.includes("File Name:")));
    await page.keyboard.type("PAGING.TXT");
    await page.keyboard.press("Enter");
    await waitForScreen(page, (rows) => rows.some((row) => row.includes("400 numbered lines")));
    const figures = await page.evaluate(() => {
      const canvas = document.getElementById("screen");
      const times = [];
      const cells = [];
      for (let i = 0; i < 100; ++i) {
        const key = i % 2 === 0 ? "PageDown" : "PageUp";
        const drawn = window.pccTest.counters.cellsDrawn;
        const start = performance.now();
        canvas.dispatchEvent(new KeyboardEvent("keydown", { key, bubbles: true }));
        times.push(performance.now() - start);
        cells.push(window.pccTest.counters.cellsDrawn - drawn);
      }
      const line = { key: "ArrowDown" };
      const drawn = window.pccTest.counters.cellsDrawn;
      canvas.dispatchEvent(new KeyboardEvent("keydown", { ...line, bubbles: true }));
      return { times, cells, lineCells: window.pccTest.counters.cellsDrawn - drawn };
    });
    console.log(`  lorrin, PgDn/PgUp in a file: ${median(figures.times).toFixed(2)} ms, ` +
                `${median(figures.cells)} cells drawn (Down: ${figures.lineCells} cells)`);
    await page.close();
  }

  console.log("\nWhile a program waits for a key (3 s): its wake-ups, the page's processor time:");
  const waits = [["pozzly", "title, no cursor"], ["lorrin", "prompt, blinking cursor"]];
  for (const [name, note] of waits) {
    const { page } = await openProgram(chromium.browser, site.url, name);
    await new Promise((resolve) => setTimeout(resolve, 500));
    const session = await page.createCDPSession();
    await session.send("Performance.enable");
    const metric = async () => {
      const { metrics } = await session.send("Performance.getMetrics");
      return Object.fromEntries(metrics.map((m) => [m.name, m.value]));
    };
    const wakeUps = () => page.evaluate(() => window.pccTest.counters.wakeUps);
    const before = await metric();
    const wakesBefore = await wakeUps();
    await new Promise((resolve) => setTimeout(resolve, 3000));
    const after = await metric();
    const wakes = (await wakeUps()) - wakesBefore;
    const busyMs = (after.TaskDuration - before.TaskDuration) * 1000;
    const scriptMs = (after.ScriptDuration - before.ScriptDuration) * 1000;
    console.log(`  ${name.padEnd(8)} (${note}): ${wakes} wake-ups, ` +
                `${busyMs.toFixed(1)} ms busy, ${scriptMs.toFixed(1)} ms script in 3 s`);
    await page.close();
  }
} finally {
  await chromium.close();
  await site.close();
}
