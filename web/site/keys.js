// Browser key events to PC keys: [kind, code] pairs as the console takes them (kind 0 a code
// page 437 character, 1 an extended key's scan code, 2 Ctrl+Break), or null for a key the PC
// keyboard does not send (a lone Shift, a media key). Loaded by the pages and by the tests.
"use strict";

const PCC_CHARACTER = 0;
const PCC_EXTENDED = 1;
const PCC_INTERRUPT = 2;

// Code page 437 from 128 on, in code order (255 is the no-break space).
const PCC_CP437_HIGH =
  "ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐" +
  "└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00a0";

// The code page 437 code of one character, or null when the code page has none.
function pccCodeOfCharacter(ch) {
  const c = ch.codePointAt(0);
  if (c >= 32 && c < 127) return c;
  const high = PCC_CP437_HIGH.indexOf(ch);
  return high >= 0 ? 128 + high : null;
}

// Scan codes of the keys without a character: plain, Shift, Ctrl, Alt.
const PCC_NAMED_KEYS = {
  F1: [59, 84, 94, 104], F2: [60, 85, 95, 105], F3: [61, 86, 96, 106],
  F4: [62, 87, 97, 107], F5: [63, 88, 98, 108], F6: [64, 89, 99, 109],
  F7: [65, 90, 100, 110], F8: [66, 91, 101, 111], F9: [67, 92, 102, 112],
  F10: [68, 93, 103, 113], F11: [133, 135, 137, 139], F12: [134, 136, 138, 140],
  Home: [71, 71, 119, 151], ArrowUp: [72, 72, 141, 152], PageUp: [73, 73, 132, 153],
  ArrowLeft: [75, 75, 115, 155], ArrowRight: [77, 77, 116, 157], End: [79, 79, 117, 159],
  ArrowDown: [80, 80, 145, 160], PageDown: [81, 81, 118, 161], Insert: [82, 82, 146, 162],
  Delete: [83, 83, 147, 163],
};

// Alt with a letter or a digit: the key's scan code.
const PCC_ALT_LETTERS = "qwertyuiop....asdfghjkl.....zxcvbnm";  // from scan code 16 on
const PCC_ALT_DIGITS = "1234567890";                           // 120-129

function pccModifier(e, name) {
  return typeof e.getModifierState === "function" ? e.getModifierState(name) : false;
}

// `e`: a KeyboardEvent (or an object with key, code, shiftKey, ctrlKey, altKey and
// getModifierState). A letter comes in the case the browser made it, except with Caps Lock,
// read from the event: then it is upper case, and with Shift as well lower case again, as on
// the PC (some systems give upper case for both).
function pccKeyOf(e) {
  const key = e.key;
  const shift = !!e.shiftKey, ctrl = !!e.ctrlKey, alt = !!e.altKey;
  if (key === "Cancel" || (key === "Pause" && ctrl)) return [PCC_INTERRUPT, 0];
  if (ctrl && !alt && (key === "c" || key === "C")) return [PCC_INTERRUPT, 0];
  const named = PCC_NAMED_KEYS[key];
  if (named) return [PCC_EXTENDED, named[alt ? 3 : ctrl ? 2 : shift ? 1 : 0]];
  switch (key) {
    case "Enter": return [PCC_CHARACTER, ctrl ? 10 : 13];
    case "Escape": return [PCC_CHARACTER, 27];
    case "Backspace": return [PCC_CHARACTER, ctrl ? 127 : 8];
    case "Tab": return shift ? [PCC_EXTENDED, 15] : [PCC_CHARACTER, 9];
  }
  if (typeof key !== "string" || [...key].length !== 1) return null;
  const lower = key.toLowerCase();
  const letter = lower >= "a" && lower <= "z" && lower.length === 1;
  if (alt && !ctrl) {
    if (letter) return [PCC_EXTENDED, 16 + PCC_ALT_LETTERS.indexOf(lower)];
    const digit = PCC_ALT_DIGITS.indexOf(key);
    if (digit >= 0) return [PCC_EXTENDED, 120 + digit];
    return null;
  }
  if (ctrl && !alt) {
    if (letter) return [PCC_CHARACTER, lower.charCodeAt(0) - 96];
    const controls = { "[": 27, "\\": 28, "]": 29, "6": 30, "^": 30, "-": 31, "_": 31 };
    return key in controls ? [PCC_CHARACTER, controls[key]] : null;
  }
  if (letter && pccModifier(e, "CapsLock")) {
    return [PCC_CHARACTER, (shift ? lower : lower.toUpperCase()).charCodeAt(0)];
  }
  const code = pccCodeOfCharacter(key);
  return code === null ? null : [PCC_CHARACTER, code];
}

// Text pasted or dropped as keys: each character the code page has, lines ended by Enter.
function pccKeysOfText(text) {
  const keys = [];
  for (const ch of text.replace(/\r\n?/g, "\n")) {
    if (ch === "\n") keys.push([PCC_CHARACTER, 13]);
    else if (ch === "\t") keys.push([PCC_CHARACTER, 9]);
    else {
      const code = pccCodeOfCharacter(ch);
      if (code !== null) keys.push([PCC_CHARACTER, code]);
    }
  }
  return keys;
}

if (typeof module !== "undefined") {
  module.exports = { pccKeyOf, pccKeysOfText, pccCodeOfCharacter, PCC_CP437_HIGH };
}
