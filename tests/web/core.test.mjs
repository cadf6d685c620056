// The page's core module under node: the number check's cases, the window
// operations in order, the wait in the warning, the entry filter, the
// surrogate rule, and a strided sample of every nine-digit entry.
//   node --test core.test.mjs    (TARNWICK_PAGE names the page)
import assert from "node:assert/strict";
import { test } from "node:test";
import { readFileSync } from "node:fs";
import { readDesign } from "../../window/web/maker/read_design.mjs";
import {
  chooseLanguage,
  layoutModule,
  pageModule,
  recordingWindow as windowOver,
} from "./core_window.mjs";
import { stringLuhnValid } from "./string_luhn.mjs";

const moduleBytes = pageModule(process.env.TARNWICK_PAGE);
const layoutBytes = pageModule(process.env.TARNWICK_PAGE, "layout");
const recordingWindow = (entry, options) => windowOver(moduleBytes, entry, options);

async function sentenceFor(entry) {
  const window = await recordingWindow(entry);
  window.core.command1Click();
  return window;
}

const sentences = [
  ["valid", "123456782", "The SIN 123456782 is VALID."],
  ["invalid", "123456789", "The SIN 123456789 is INVALID!"],
  ["leading zero", "012345674", "The SIN 012345674 is VALID."],
  ["all zeros: sum 0", "000000000", "The SIN 000000000 is INVALID!"],
  ["sum 10", "000000018", "The SIN 000000018 is VALID."],
  ["sum 80", "999999998", "The SIN 999999998 is VALID."],
  ["eight digits", "12345678", "The SIN  is INVALID!"],
  ["empty", "", "The SIN  is INVALID!"],
  ["letters", "12345678a", "The SIN  is INVALID!"],
  ["pasted sign", "-12345678", "The SIN -12345678 is INVALID!"],
  ["pasted exponent", "1234567e2", "The SIN 1234567e2 is INVALID!"],
  ["pasted overflow", "1e9999999", "The SIN 1e9999999 is INVALID!"],
  ["pasted blanks", "  1234566", "The SIN   1234566 is VALID."],
  ["pasted decimal", "1234567.8", "The SIN 1234567.8 is INVALID!"],
  ["non-ASCII digits", "١٢٣٤٥٦٧٨٢", "The SIN  is INVALID!"],
  ["lone surrogate", "12345678\ud800", "The SIN  is INVALID!"],
];

test("verdict sentences", async (t) => {
  for (const [name, entry, sentence] of sentences)
    await t.test(name, async () => assert.equal((await sentenceFor(entry)).resultLine, sentence));
});

// The browser's list of languages, most preferred first, and the language
// the page then shows, by its code.
const languageRows = [
  ["nothing", [], "en"],
  ["French, Canada", ["fr-CA"], "fr"],
  ["French, France, then English", ["fr-FR", "en-US"], "fr"],
  ["English before French", ["en-CA", "fr-CA"], "en"],
  ["an unknown language before French", ["de-DE", "de", "fr"], "fr"],
  ["unknown languages only", ["de-DE", "ja"], "en"],
  ["as many as the buffer holds", [...Array(20).fill("de-DE"), "fr"], "en"],
];

test("the page's language", async (t) => {
  const codes = JSON.parse(readFileSync(process.env.TARNWICK_TEXTS, "utf8"));
  for (const [name, languages, code] of languageRows)
    await t.test(name, async () => {
      const layout = await layoutModule(layoutBytes);
      assert.equal(Object.keys(codes)[chooseLanguage(layout, languages)], code);
    });
});

test("the sentences, the warning and the width in French", async () => {
  const french = JSON.parse(readFileSync(process.env.TARNWICK_TEXTS, "utf8")).fr;
  const frenchIndex = Object.keys(JSON.parse(readFileSync(process.env.TARNWICK_TEXTS, "utf8")))
    .indexOf("fr");
  const valid = await recordingWindow("123456782");
  valid.core.setLanguage(frenchIndex);
  valid.core.command1Click();
  assert.equal(valid.resultLine, `${french.resultPrefix}123456782${french.validSuffix}`);
  // Where only the result line's texts have widths, 10 px a character, the
  // form is as much wider as the longer verdict, and a pixel.
  const design = await readDesign(process.env.TARNWICK_DESIGN);
  const resultLine = Object.keys(design.controls).indexOf("Label1");
  const rejected = await recordingWindow("1234");
  rejected.core.setLanguage(frenchIndex);
  rejected.core.command1Click();
  assert.ok(rejected.calls.includes(`warn:${french.warning}`));
  assert.equal(rejected.resultLine, `${french.resultPrefix}${french.invalidSuffix}`);
  const longer = (texts) => texts.resultPrefix.length + texts.invalidSuffix.length;
  const english = JSON.parse(readFileSync(process.env.TARNWICK_TEXTS, "utf8")).en;
  const layout = await layoutModule(layoutBytes, (row, text) =>
    row === resultLine ? 10 * text.length : 0,
  );
  assert.equal(chooseLanguage(layout, ["fr-CA"]), frenchIndex);
  assert.equal(layout.extraWidth(), 10 * (longer(french) - longer(english)) + 1);
  chooseLanguage(layout, ["en-CA"]);
  assert.equal(layout.extraWidth(), 0);
});

// A text too wide for the form, in the one control measured (the others'
// texts take no width): the form widens by as much as it lacks where the
// control keeps to the left edge, twice that where it stands midway, and not
// at all where it moves with the right-hand edge.
test("the width for the person's settings, by where each control keeps to", async (t) => {
  const design = await readDesign(process.env.TARNWICK_DESIGN);
  const names = Object.keys(design.controls);
  const margin = 14; // how far inside the edge every text ends
  for (const [name, gained] of [["Label2", 1], ["Label3", 2], ["Command1", 0]])
    await t.test(name, async () => {
      const row = design.controls[name];
      const wide = design.client.width - row.left - margin + 30;
      const layout = await layoutModule(layoutBytes, (at, text) =>
        names[at] === name && text.length ? wide : 0,
      );
      chooseLanguage(layout, ["en-CA"]);
      assert.equal(layout.extraWidth(), 30 * gained);
    });
});

test("an accepted entry sets the flag, a rejected one warns and empties the entry", async () => {
  const accepted = await sentenceFor("123456789");
  assert.deepEqual(accepted.calls, ["read", "read", "flag", "read", "read",
    "result:The SIN 123456789 is INVALID!"]);
  assert.equal(accepted.flag, -1);

  const rejected = await sentenceFor("12345678");
  assert.deepEqual(rejected.calls, ["read", "read", "warn:Enter 9 digits whole number",
    "set entry:", "read", "read", "result:The SIN  is INVALID!"]);
  assert.equal(rejected.flag, undefined);
});

test("the command waits in the warning and goes on where it stopped", async () => {
  const window = await recordingWindow("1234", { suspendWarning: true });
  const { core } = window;
  core.command1Click();
  assert.equal(core.asyncify_get_state(), 1, "unwinding");
  core.asyncify_stop_unwind();
  assert.deepEqual(window.calls, ["read", "read", "warn:Enter 9 digits whole number"]);
  assert.equal(window.resultLine, undefined, "the result line keeps its text while it is open");

  // Other events run while it waits (they cannot in the page, which is inert).
  assert.equal(core.text1KeyPress(49), 49);

  window.resuming = true;
  core.asyncify_start_rewind(window.suspension);
  core.command1Click();
  assert.equal(core.asyncify_get_state(), 0);
  assert.deepEqual(window.calls.slice(3), ["set entry:", "read", "read",
    "result:The SIN  is INVALID!"]);

  // And again, from the start: nothing of the first run is left over.
  window.entry = "123456782";
  window.calls = [];
  core.command1Click();
  assert.equal(window.resultLine, "The SIN 123456782 is VALID.");
});

test("the entry filter", async () => {
  const { core } = await recordingWindow("");
  const codes = [
    [48, 48], [57, 57], [47, 0], [58, 0], [8, 8], [13, 13], [27, 0], [0, 0], [-1, 0],
    [-32768, 0], [32, 0], [43, 0], [45, 0], [46, 0], [1, 0], [3, 0], [22, 0], [24, 0], [26, 0],
    [65, 0], [0x7fff, 0],
  ];
  for (const [code, left] of codes) assert.equal(core.text1KeyPress(code), left, `code ${code}`);
});

test("unpaired surrogates are dropped, the caret moving back with them", async () => {
  const { core } = await recordingWindow("");
  const cases = [
    ["12345678\ud83d", 9, "12345678", 8],
    ["1234567\ud83d\ude00", 9, "1234567\ud83d\ude00", 9],
    ["12\udc00345", 3, "12345", 2],
    ["\ud800\udc00\udc00", 3, "\ud800\udc00", 2],
  ];
  for (const [text, caret, kept, keptCaret] of cases) {
    const buffer = new Uint16Array(core.memory.buffer, core.textBuffer(), text.length);
    for (let i = 0; i < text.length; ++i) buffer[i] = text.charCodeAt(i);
    const length = core.keepWholeCharacters(text.length, caret);
    const result = String.fromCharCode(...new Uint16Array(core.memory.buffer, core.textBuffer(), length));
    assert.equal(result, kept);
    assert.equal(core.keptCaret(), keptCaret);
  }
});

test("every 1001st nine-digit entry agrees with a string Luhn", async () => {
  const window = await recordingWindow("");
  const stride = Number(process.env.TARNWICK_STRIDE ?? 1001);
  let checked = 0;
  for (let n = 0; n < 1e9; n += stride, ++checked) {
    const entry = String(n).padStart(9, "0");
    window.entry = entry;
    window.calls.length = 0;
    window.core.command1Click();
    const valid = window.resultLine.endsWith(" is VALID.");
    if (valid !== stringLuhnValid(entry)) assert.fail(`${entry}: ${window.resultLine}`);
  }
  assert.equal(checked, Math.ceil(1e9 / stride));
});
