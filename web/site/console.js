// The page side of the browser host: the canvas of 80 x 25 (or 40 x 25) cells in the PC's font
// and colours, the keys, Web Audio, the viewer's drive and the end of a program. The program's
// script (NAME.js, built by Emscripten) calls Module.pcc through the host's bridge.
"use strict";

(function () {
  const ROWS = 25;
  const GLYPH_HEIGHT = 16;
  const SCREEN_WIDTH_PX = 720;
  const SCREEN_HEIGHT_PX = 400;
  // The page's height besides the screen: the header, the row of keys and the settings.
  const PAGE_ROOM_PX = 160;
  // The 16 colours of the PC's text modes.
  const PALETTE = [
    0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
    0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff,
  ];
  // Monochrome screens: the phosphor's normal and intense colour.
  const PHOSPHORS = { green: [0x18c018, 0x66ff66], amber: [0xc08000, 0xffc040] };
  // The VGA's 70 Hz frames: the cursor changes every 8 of them, blinking characters every 16.
  const CURSOR_PHASE_MS = 8000 / 70;
  const BLINK_PHASE_MS = 16000 / 70;
  // Scan lines of the cursor shapes (standard, block, underline) in a 16-line cell.
  const CURSOR_LINES = [[13, 14], [0, 15], [14, 15]];
  // Sound is scheduled this far ahead of the program's clock, so that it starts whole.
  const SOUND_LEAD_S = 0.05;
  // Files the viewer reads: at most this many bytes.
  const VIEWER_FILE_LIMIT = 90000;

  const body = document.body;
  const program = body.dataset.program;
  const canvas = document.getElementById("screen");
  const context = canvas.getContext("2d", { alpha: false });
  const message = document.getElementById("message");
  const displaySetting = localStorage.getItem("pcc-display") || "colour";
  const monochrome = displaySetting !== "colour";

  let glyphs = null;  // 256 x 16 rows of 8 pixels, from the font file
  let width = 80;
  let cells = new Uint16Array(ROWS * 80);
  let drawn = new Float64Array(ROWS * 80).fill(-1);  // what each cell shows now
  let cursor = { row: 1, column: 1, visible: false, shape: 0 };
  let blinkTimer = 0;
  let ended = false;
  const pixels = context.createImageData(18, GLYPH_HEIGHT);

  // Figures the tests and the benchmark read.
  const counters = { cellsDrawn: 0, wakeUps: 0, presents: 0, firstScreenMs: null,
                     buffersScheduled: 0 };
  const soundLog = [];  // frames handed to Web Audio, when recording

  // --- Drawing ------------------------------------------------------------------------------

  function phaseOn(periodMs) {
    return Math.floor(performance.now() / periodMs) % 2 === 0;
  }

  // Foreground, background and underline of an attribute on this display.
  function colours(attribute) {
    const foreground = attribute & 15;
    const background = (attribute >> 4) & 7;
    if (!monochrome) return [PALETTE[foreground], PALETTE[background], false];
    // The console's monochrome rule, as the adapter shows attributes: a dark text is not shown
    // on black and is reverse video on white; everything else is light on black, bright with
    // bit 3 and underlined for blue on black.
    const [normal, intense] = PHOSPHORS[displaySetting] || PHOSPHORS.green;
    const dark = (foreground & 7) === 0;
    if (dark && background === 7) return [0x000000, normal, false];
    if (dark && background === 0) return [0x000000, 0x000000, false];
    const underline = (foreground & 7) === 1 && background === 0;
    return [foreground >= 8 ? intense : normal, 0x000000, underline];
  }

  function drawCell(index, blinkOn, cursorOn) {
    const value = cells[index];
    const code = value & 255;
    const attribute = value >> 8;
    const row = Math.floor(index / width);
    const column = index % width;
    const hasCursor = cursorOn && cursor.visible && !ended && row === cursor.row - 1 &&
                      column === cursor.column - 1;
    const hidden = (attribute & 128) !== 0 && !blinkOn;
    const state = value + (hidden ? 65536 : 0) + (hasCursor ? 131072 * (cursor.shape + 1) : 0);
    if (drawn[index] === state) return;
    drawn[index] = state;
    ++counters.cellsDrawn;
    const [foreground, background, underline] = colours(attribute);
    const cellWidth = width === 40 ? 18 : 9;
    const scale = cellWidth / 9;
    const lineDrawing = code >= 192 && code <= 223;
    const data = pixels.data;
    for (let y = 0; y < GLYPH_HEIGHT; ++y) {
      const bits = glyphs ? glyphs[code * GLYPH_HEIGHT + y] : 0;
      const cursorLine = hasCursor && y >= CURSOR_LINES[cursor.shape][0] &&
                         y <= CURSOR_LINES[cursor.shape][1];
      for (let x = 0; x < 9; ++x) {
        // The ninth column repeats the eighth for the line-drawing codes, as the VGA does.
        let on = x < 8 ? (bits & (0x80 >> x)) !== 0 : lineDrawing && (bits & 1) !== 0;
        if (underline && y === GLYPH_HEIGHT - 1) on = true;
        // A blinking character in its dark phase shows only its background.
        if (hidden) on = false;
        const colour = on || cursorLine ? foreground : background;
        for (let s = 0; s < scale; ++s) {
          const at = (y * 18 + x * scale + s) * 4;
          data[at] = colour >> 16;
          data[at + 1] = (colour >> 8) & 255;
          data[at + 2] = colour & 255;
          data[at + 3] = 255;
        }
      }
    }
    context.putImageData(pixels, column * cellWidth, row * GLYPH_HEIGHT, 0, 0, cellWidth,
                         GLYPH_HEIGHT);
  }

  function drawChanged() {
    const blinkOn = phaseOn(BLINK_PHASE_MS);
    const cursorOn = phaseOn(CURSOR_PHASE_MS);
    let blinking = cursor.visible && !ended;
    for (let i = 0; i < ROWS * width; ++i) {
      drawCell(i, blinkOn, cursorOn);
      if (cells[i] & 0x8000) blinking = true;
    }
    scheduleBlink(blinking);
  }

  // A timer runs only while something on the screen blinks; it wakes at the next change of
  // phase and draws only the cells that change with it.
  function scheduleBlink(needed) {
    if (blinkTimer !== 0 || !needed) return;
    const now = performance.now();
    const next = Math.min(CURSOR_PHASE_MS - (now % CURSOR_PHASE_MS),
                          BLINK_PHASE_MS - (now % BLINK_PHASE_MS));
    blinkTimer = setTimeout(() => {
      blinkTimer = 0;
      drawChanged();
    }, next + 1);
  }

  function present(view, newWidth, cursorRow, cursorColumn, cursorVisible, cursorShape) {
    ++counters.presents;
    if (newWidth !== width) {
      width = newWidth;
      cells = new Uint16Array(ROWS * width);
      drawn = new Float64Array(ROWS * width).fill(-1);
    }
    cells.set(view);
    cursor = { row: cursorRow, column: cursorColumn, visible: cursorVisible,
               shape: Math.min(cursorShape, 2) };
    drawChanged();
    if (counters.firstScreenMs === null && glyphs) counters.firstScreenMs = performance.now();
  }

  // The whole canvas at the largest whole multiple of 720 x 400 that fits the window.
  function fitScreen() {
    const room = document.getElementById("room");
    const height = window.innerHeight - PAGE_ROOM_PX;
    const scale = Math.max(1, Math.floor(Math.min(room.clientWidth / SCREEN_WIDTH_PX,
                                                  height / SCREEN_HEIGHT_PX)));
    canvas.style.width = SCREEN_WIDTH_PX * scale + "px";
    canvas.style.height = SCREEN_HEIGHT_PX * scale + "px";
  }

  // The font: a PSF file (version 1 or 2) of 256 glyphs of 8 x 16 in code page 437 order.
  async function loadFont() {
    const response = await fetch("fonts/default8x16.psf.gz");
    if (!response.ok) throw new Error("the font file is missing");
    const stream = response.body.pipeThrough(new DecompressionStream("gzip"));
    const bytes = new Uint8Array(await new Response(stream).arrayBuffer());
    let offset = 0, count = 256, height = 0;
    if (bytes[0] === 0x36 && bytes[1] === 0x04) {
      offset = 4;
      height = bytes[3];
    } else if (bytes[0] === 0x72 && bytes[1] === 0xb5 && bytes[2] === 0x4a && bytes[3] === 0x86) {
      const word = (at) => bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) |
                           (bytes[at + 3] << 24);
      offset = word(8);
      count = word(16);
      height = word(24);
      if (word(20) !== GLYPH_HEIGHT || word(28) !== 8) throw new Error("not an 8 x 16 font");
    }
    if (height !== GLYPH_HEIGHT || count < 256) throw new Error("not an 8 x 16 font");
    glyphs = bytes.slice(offset, offset + 256 * GLYPH_HEIGHT);
    drawn.fill(-1);
    drawChanged();
    if (counters.presents > 0 && counters.firstScreenMs === null) {
      counters.firstScreenMs = performance.now();
    }
  }

  // --- Keys ---------------------------------------------------------------------------------

  const keyQueue = [];
  let sleeper = null;
  let sleepTimer = 0;

  function wake() {
    if (sleeper === null) return;
    const wakeUp = sleeper;
    sleeper = null;
    clearTimeout(sleepTimer);
    wakeUp();
  }

  function sleep(timeoutMs, wakeUp) {
    ++counters.wakeUps;
    if (keyQueue.length > 0 || timeoutMs === 0) {
      wakeUp();
      return;
    }
    sleeper = wakeUp;
    // No deadline: only a key wakes the program, and no timer runs meanwhile.
    if (timeoutMs > 0) sleepTimer = setTimeout(wake, timeoutMs);
  }

  function typeKeys(keys) {
    startAudio();
    if (ended) {
      location.reload();
      return;
    }
    for (const [kind, code] of keys) keyQueue.push((kind << 8) | code);
    wake();
  }

  function takeKeys(capacity) {
    return keyQueue.splice(0, capacity);
  }

  canvas.addEventListener("keydown", (event) => {
    // Ctrl+V is left to the browser, which pastes the text as keys.
    if (event.ctrlKey && !event.altKey && (event.key === "v" || event.key === "V")) return;
    const key = pccKeyOf(event);
    if (key === null) return;
    // The browser's own meanings of F1, F5, F10, F11, Ctrl+W and the rest stay out of the way.
    event.preventDefault();
    typeKeys([key]);
  });
  document.addEventListener("paste", (event) => {
    const text = event.clipboardData ? event.clipboardData.getData("text/plain") : "";
    if (text === "") return;
    event.preventDefault();
    typeKeys(pccKeysOfText(text));
  });
  for (const button of document.querySelectorAll("#touch-keys button")) {
    // The screen keeps the focus, so that the keyboard goes on working after a touch.
    button.addEventListener("pointerdown", (event) => event.preventDefault());
    button.addEventListener("click", () => {
      const key = pccKeyOf({ key: button.dataset.key });
      if (key !== null) typeKeys([key]);
      canvas.focus();
    });
  }
  canvas.addEventListener("pointerdown", () => {
    startAudio();
    if (ended) location.reload();
  });

  // --- Sound --------------------------------------------------------------------------------

  const muteBox = document.getElementById("mute");
  let muted = localStorage.getItem("pcc-mute") === "1";
  let audio = null;
  const sources = new Set();

  muteBox.checked = muted;
  muteBox.addEventListener("change", () => {
    muted = muteBox.checked;
    localStorage.setItem("pcc-mute", muted ? "1" : "0");
    if (muted) stopSound();
    canvas.focus();
  });

  // Browsers allow sound only after a gesture: the first key or click starts it.
  function startAudio() {
    if (audio !== null || typeof AudioContext === "undefined") return;
    audio = new AudioContext();
  }

  function playSound(frames, sampleRate, startMs) {
    if (window.pccTest.recordSound) soundLog.push({ frames, sampleRate, startMs });
    if (audio === null || muted || audio.state !== "running") return;
    const buffer = audio.createBuffer(1, frames.length, sampleRate);
    const channel = buffer.getChannelData(0);
    for (let i = 0; i < frames.length; ++i) channel[i] = frames[i] / 32768;
    const source = audio.createBufferSource();
    source.buffer = buffer;
    source.connect(audio.destination);
    // The page's clock on the audio clock: the output timestamp pairs the two.
    const stamp = audio.getOutputTimestamp ? audio.getOutputTimestamp() : {};
    const contextTime = stamp.contextTime ?? audio.currentTime;
    const performanceTime = stamp.performanceTime || performance.now();
    const when = contextTime + (startMs - performanceTime) / 1000 + SOUND_LEAD_S;
    source.start(Math.max(audio.currentTime, when));
    ++counters.buffersScheduled;
    sources.add(source);
    source.onended = () => sources.delete(source);
  }

  function stopSound() {
    for (const source of sources) source.stop();
    sources.clear();
  }

  // --- The end of a program, and failures ---------------------------------------------------

  function showMessage(lines) {
    message.replaceChildren();
    for (const line of lines) {
      const p = document.createElement("p");
      if (typeof line === "string") p.textContent = line;
      else p.append(...line);
      message.append(p);
    }
    message.hidden = false;
  }

  function backLink() {
    const link = document.createElement("a");
    link.href = "index.html";
    link.textContent = "Back to the programs";
    return link;
  }

  function programEnded(outcome, report) {
    ended = true;
    stopSound();
    drawn.fill(-1);
    drawChanged();
    const lines = [];
    if (outcome === 1) lines.push(report);
    if (outcome === 2) lines.push("The program was stopped: " + report);
    lines.push("Press any key to start again");
    lines.push([backLink()]);
    showMessage(lines);
  }

  function crashed(what) {
    if (ended) return;
    ended = true;
    stopSound();
    showMessage(["The program stopped with an internal error (" + String(what) + ").",
                 "Press any key to start again", [backLink()]]);
  }

  window.addEventListener("error", (event) => crashed(event.message));
  window.addEventListener("unhandledrejection", (event) => crashed(event.reason));

  // --- The viewer's drive C: ----------------------------------------------------------------

  function fileName(name) {
    return name.replace(/[\/\0]/g, "_").slice(0, 255) || "FILE";
  }

  async function copyToDrive(files) {
    const notes = [];
    for (const file of files) {
      if (file.size > VIEWER_FILE_LIMIT) {
        notes.push(file.name + " is larger than 90,000 bytes and was not copied.");
        continue;
      }
      const name = fileName(file.name);
      Module.FS.writeFile("/C/" + name, new Uint8Array(await file.arrayBuffer()));
      notes.push("Copied " + name + " to C:\\.");
      // A single file opens at once: its name typed at the file prompt.
      if (files.length === 1) typeKeys(pccKeysOfText(name + "\n"));
    }
    document.getElementById("drive-note").textContent = notes.join(" ");
    canvas.focus();
  }

  if (program === "lorrin") {
    const chooser = document.getElementById("files");
    chooser.addEventListener("change", () => copyToDrive([...chooser.files]));
    document.addEventListener("dragover", (event) => event.preventDefault());
    document.addEventListener("drop", (event) => {
      event.preventDefault();
      if (event.dataTransfer) copyToDrive([...event.dataTransfer.files]);
    });
  }

  // --- Settings and start -------------------------------------------------------------------

  const displayChoice = document.getElementById("display");
  displayChoice.value = displaySetting;
  displayChoice.addEventListener("change", () => {
    localStorage.setItem("pcc-display", displayChoice.value);
    location.reload();
  });
  window.addEventListener("resize", fitScreen);
  fitScreen();
  canvas.focus();

  // What the tests read: the cells as the canvas shows them, and the counters.
  window.pccTest = {
    recordSound: false,
    soundLog,
    counters,
    screen: () => ({ width, cells: Array.from(cells), cursor, ended }),
    audioState: () => (audio === null ? "none" : audio.state),
    soundsPlaying: () => sources.size,
  };

  window.Module = {
    pcc: { present, takeKeys, sleep, monochrome, playSound, stopSound, ended: programEnded },
    onAbort: crashed,
    print: () => {},
    printErr: () => {},
  };
  loadFont().catch(crashed);
})();
