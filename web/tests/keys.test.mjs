// Browser key events to PC keys, typed in from the PC keyboard's tables: characters in the case
// typed (Caps Lock gives upper case, and Shift with it lower case again), the control codes,
// and the extended keys' scan codes.
import { test } from "node:test";
import assert from "node:assert/strict";
import { createRequire } from "node:module";

const { pccKeyOf, pccKeysOfText } = createRequire(import.meta.url)("../site/keys.js");

const CHARACTER = 0;
const EXTENDED = 1;
const INTERRUPT = 2;

// A key event as the browser makes it; `locks` are the lock keys that are on.
function event(key, { shift = false, ctrl = false, alt = false, locks = [] } = {}) {
  return { key, shiftKey: shift, ctrlKey: ctrl, altKey: alt,
           getModifierState: (name) => locks.includes(name) };
}

const cases = [
  // key, modifiers, expected [kind, code]
  ["a", {}, [CHARACTER, 97]],
  ["A", { shift: true }, [CHARACTER, 65]],
  ["A", { locks: ["CapsLock"] }, [CHARACTER, 65]],
  ["a", { shift: true, locks: ["CapsLock"] }, [CHARACTER, 97]],
  ["A", { shift: true, locks: ["CapsLock"] }, [CHARACTER, 97]],
  ["a", { locks: ["CapsLock"] }, [CHARACTER, 65]],
  ["T", {}, [CHARACTER, 84]],
  ["z", { locks: ["NumLock"] }, [CHARACTER, 122]],
  ["1", { locks: ["CapsLock"] }, [CHARACTER, 49]],
  ["!", { shift: true, locks: ["CapsLock"] }, [CHARACTER, 33]],
  [" ", {}, [CHARACTER, 32]],
  ["£", {}, [CHARACTER, 156]],
  ["é", {}, [CHARACTER, 130]],
  ["Backspace", {}, [CHARACTER, 8]],
  ["Tab", {}, [CHARACTER, 9]],
  ["Enter", {}, [CHARACTER, 13]],
  ["Escape", {}, [CHARACTER, 27]],
  ["F1", {}, [EXTENDED, 59]],
  ["F2", {}, [EXTENDED, 60]],
  ["F3", {}, [EXTENDED, 61]],
  ["F5", {}, [EXTENDED, 63]],
  ["F9", {}, [EXTENDED, 67]],
  ["F10", {}, [EXTENDED, 68]],
  ["F11", {}, [EXTENDED, 133]],
  ["F12", {}, [EXTENDED, 134]],
  ["F1", { shift: true }, [EXTENDED, 84]],
  ["F10", { ctrl: true }, [EXTENDED, 103]],
  ["F10", { alt: true }, [EXTENDED, 113]],
  ["Home", {}, [EXTENDED, 71]],
  ["ArrowUp", {}, [EXTENDED, 72]],
  ["PageUp", {}, [EXTENDED, 73]],
  ["ArrowLeft", {}, [EXTENDED, 75]],
  ["ArrowRight", {}, [EXTENDED, 77]],
  ["End", {}, [EXTENDED, 79]],
  ["ArrowDown", {}, [EXTENDED, 80]],
  ["PageDown", {}, [EXTENDED, 81]],
  ["Insert", {}, [EXTENDED, 82]],
  ["Delete", {}, [EXTENDED, 83]],
  ["ArrowLeft", { ctrl: true }, [EXTENDED, 115]],
  ["ArrowRight", { ctrl: true }, [EXTENDED, 116]],
  ["End", { ctrl: true }, [EXTENDED, 117]],
  ["PageDown", { ctrl: true }, [EXTENDED, 118]],
  ["Home", { ctrl: true }, [EXTENDED, 119]],
  ["PageUp", { ctrl: true }, [EXTENDED, 132]],
  ["Tab", { shift: true }, [EXTENDED, 15]],
  ["q", { alt: true }, [EXTENDED, 16]],
  ["p", { alt: true }, [EXTENDED, 25]],
  ["a", { alt: true }, [EXTENDED, 30]],
  ["l", { alt: true }, [EXTENDED, 38]],
  ["z", { alt: true }, [EXTENDED, 44]],
  ["m", { alt: true }, [EXTENDED, 50]],
  ["1", { alt: true }, [EXTENDED, 120]],
  ["0", { alt: true }, [EXTENDED, 129]],
  ["a", { ctrl: true }, [CHARACTER, 1]],
  ["z", { ctrl: true }, [CHARACTER, 26]],
  ["[", { ctrl: true }, [CHARACTER, 27]],
  ["Enter", { ctrl: true }, [CHARACTER, 10]],
  ["c", { ctrl: true }, [INTERRUPT, 0]],
  ["Pause", { ctrl: true }, [INTERRUPT, 0]],
  ["Shift", { shift: true }, null],
  ["CapsLock", { locks: ["CapsLock"] }, null],
  ["AudioVolumeUp", {}, null],
  ["€", {}, null],
];

test("browser key events give the PC's key codes", () => {
  for (const [key, modifiers, expected] of cases) {
    assert.deepEqual(pccKeyOf(event(key, modifiers)), expected,
                     `${key} with ${JSON.stringify(modifiers)}`);
  }
});

test("pasted text is typed as keys, lines ended by Enter", () => {
  assert.deepEqual(pccKeysOfText("Ab1\r\n£\t€x\n"),
                   [[CHARACTER, 65], [CHARACTER, 98], [CHARACTER, 49], [CHARACTER, 13],
                    [CHARACTER, 156], [CHARACTER, 9], [CHARACTER, 120], [CHARACTER, 13]]);
});
