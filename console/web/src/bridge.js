// The browser host's calls into the page. The page's console script (console.js) sets
// Module.pcc before the program starts; every function here only hands on to it.
mergeInto(LibraryManager.library, {
  pcc_present: function (cells, width, cursorRow, cursorColumn, cursorVisible, cursorShape) {
    Module.pcc.present(HEAPU16.subarray(cells >> 1, (cells >> 1) + 25 * width), width,
                       cursorRow, cursorColumn, cursorVisible !== 0, cursorShape);
  },
  pcc_take_keys: function (out, capacity) {
    const keys = Module.pcc.takeKeys(capacity);
    for (let i = 0; i < keys.length; ++i) HEAP32[(out >> 2) + i] = keys[i];
    return keys.length;
  },
  pcc_sleep: function (timeoutMs) {
    return Asyncify.handleSleep(function (wakeUp) { Module.pcc.sleep(timeoutMs, wakeUp); });
  },
  pcc_local_time_ms: function () {
    const d = new Date();
    return ((d.getHours() * 60 + d.getMinutes()) * 60 + d.getSeconds()) * 1000 +
           d.getMilliseconds();
  },
  pcc_monochrome: function () { return Module.pcc.monochrome ? 1 : 0; },
  pcc_sound_play: function (frames, count, sampleRate, startMs) {
    Module.pcc.playSound(HEAP16.slice(frames >> 1, (frames >> 1) + count), sampleRate, startMs);
  },
  pcc_sound_stop: function () { Module.pcc.stopSound(); },
  pcc_ended: function (outcome, message) { Module.pcc.ended(outcome, UTF8ToString(message)); },
});
