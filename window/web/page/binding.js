"use strict";
// Form1's events in the page. The Check command and the entry filter run in
// the core module; this script hands it the page's elements (the window
// operations it calls) and routes each event to it. The layout module
// chooses the page's language and measures the form's width before the page
// is first drawn. layoutModule and coreModule, the modules in base64 (from a
// web host, the core module is pageDesign.coreFile instead), and pageDesign,
// the controls in order and each language's texts, are written in front of
// this script when the page is made.
(() => {
  const byId = (id) => document.getElementById(id);
  const Text1 = byId("Text1");
  const Label1 = byId("Label1");
  const Command1 = byId("Command1");
  const Command2 = byId("Command2");
  const announcer = byId("announcer");
  const warning = byId("warning");
  const warningText = byId("warning-text");

  let layout = null; // the layout module's exports
  let core = null; // the core module's, once it is ready
  const units = (module, address, length) => new Uint16Array(module.memory.buffer, address, length);
  const textAt = (module, address, length) => {
    let text = "";
    for (const unit of units(module, address, length)) text += String.fromCharCode(unit);
    return text;
  };
  // A text into a module's text buffer, for the export that works on it.
  function put(module, text) {
    const buffer = units(module, module.textBuffer(), text.length);
    for (let i = 0; i < text.length; ++i) buffer[i] = text.charCodeAt(i);
  }

  // The Check command waits in the warning until it is dismissed: the module
  // is built to unwind its stack into this area when the warning opens, and
  // to rewind it when the command is run again after OK.
  let suspension = 0;
  let resuming = false;
  let checking = false;

  // Screen readers hear each verdict through a live region of its own; the
  // result line shows the sentence exactly. Orca drops an insertion that
  // equals the one before it, so the same verdict again alternates with a
  // trailing no-break space, which no screen reader speaks.
  let announced = "";
  function showResult(sentence) {
    Label1.textContent = sentence;
    announcer.textContent = "";
    if (!sentence) return;
    announced = announced === sentence ? sentence + "\u00a0" : sentence;
    announcer.textContent = announced;
  }

  const form1 = {
    entryLength: () => Text1.value.length,
    readEntryText(address) {
      const value = Text1.value;
      const into = units(core, address, value.length);
      for (let i = 0; i < value.length; ++i) into[i] = value.charCodeAt(i);
    },
    setEntryText(address, length) {
      Text1.value = textAt(core, address, length);
    },
    showWarning(address, length) {
      if (resuming) {
        core.asyncify_stop_rewind();
        resuming = false;
        return;
      }
      warningText.textContent = textAt(core, address, length);
      warning.showModal();
      suspension = core.startSuspension();
      core.asyncify_start_unwind(suspension);
    },
    setCheckButtonFlag(value) {
      Command1.dataset.checkButtonFlag = String(value);
    },
    setResultLine(address, length) {
      showResult(textAt(core, address, length));
    },
  };

  function runCheck() {
    core.command1Click();
    if (core.asyncify_get_state() === 1) core.asyncify_stop_unwind();
    else checking = false;
  }

  byId("warning-ok").addEventListener("click", () => warning.close());
  warning.addEventListener("close", () => {
    if (!checking) return;
    resuming = true;
    core.asyncify_start_rewind(suspension);
    runCheck();
  });

  function command1Click() {
    if (checking) return;
    checking = true;
    runCheck();
  }

  function command2Click() {
    Text1.value = "";
    showResult("");
  }

  // The code a keystroke types, by the core's rules, or null for keys that
  // type nothing and keep their editing effect (arrows, Home, End, Delete,
  // Insert, Tab, function keys). Printable characters are seen as input,
  // below. Until the core is ready, every such key is taken as one to refuse.
  function controlCode(event) {
    switch (event.key) {
      case "Backspace":
        return event.ctrlKey || event.altKey ? null : core ? core.backspaceCode() : 0;
      case "Enter":
        return core ? core.carriageReturnCode() : 0;
      case "Escape":
        return core ? core.escapeCode() : 0;
    }
    if (event.ctrlKey && !event.altKey && !event.metaKey && /^Key[A-Z]$/.test(event.code))
      return core ? core.controlLetterCode(event.code.charCodeAt(3)) : 0;
    return null;
  }

  const passes = (code) => core.text1KeyPress(code) !== 0;
  // What of a typed or composed text the box takes, by the core's rule.
  function filterTyped(text) {
    if (text.length > core.textCapacity()) text = text.slice(0, core.textCapacity());
    put(core, text);
    return textAt(core, core.textBuffer(), core.filterTypedText(text.length));
  }

  Text1.addEventListener("keydown", (event) => {
    if (event.isComposing) return;
    const code = controlCode(event);
    if (code === null) return;
    if (!core || !passes(code)) {
      event.preventDefault();
      return;
    }
    // Ctrl+H types a backspace too, and deletes like Backspace.
    if (code === core.backspaceCode() && event.key !== "Backspace") {
      event.preventDefault();
      document.execCommand("delete");
    }
  });

  // Typed characters: a plain key, or an input method's text that it does
  // not compose in the box.
  Text1.addEventListener("beforeinput", (event) => {
    if (event.inputType !== "insertText" && event.inputType !== "insertReplacementText") return;
    const typed = event.data ?? "";
    const kept = core ? filterTyped(typed) : "";
    if (kept === typed) return;
    event.preventDefault();
    if (kept) document.execCommand("insertText", false, kept);
  });

  // Dead keys, Compose and input methods compose their text in the box, and
  // the browser lets no part of that be refused; what they commit is
  // filtered once the composition ends, and the rest of the box kept as it was.
  let beforeComposition = null;
  Text1.addEventListener("compositionstart", () => {
    const value = Text1.value;
    beforeComposition = {
      head: value.slice(0, Text1.selectionStart),
      tail: value.slice(Text1.selectionEnd),
    };
  });
  Text1.addEventListener("compositionend", (event) => {
    if (!beforeComposition) return;
    const { head, tail } = beforeComposition;
    beforeComposition = null;
    const value = Text1.value;
    const composed =
      value.startsWith(head) && value.endsWith(tail) && value.length >= head.length + tail.length
        ? value.slice(head.length, value.length - tail.length)
        : event.data ?? "";
    const kept = core ? filterTyped(composed) : "";
    if (kept === composed && value === head + composed + tail) return;
    const text = (head + kept + tail).slice(0, Text1.maxLength);
    Text1.value = text;
    const caret = Math.min(head.length + kept.length, text.length);
    Text1.setSelectionRange(caret, caret);
    keepWholeCharacters();
  });

  // The length limit counts UTF-16 units, so a paste cut at it may end in
  // half a character; the core's rule drops every unpaired half.
  function keepWholeCharacters() {
    const value = Text1.value;
    if (!core || !/[\ud800-\udfff]/.test(value) || value.length > core.textCapacity()) return;
    put(core, value);
    const length = core.keepWholeCharacters(value.length, Text1.selectionStart ?? value.length);
    if (length === value.length) return;
    const caret = core.keptCaret();
    Text1.value = textAt(core, core.textBuffer(), length);
    Text1.setSelectionRange(caret, caret);
  }
  Text1.addEventListener("input", (event) => {
    if (!event.isComposing) keepWholeCharacters();
  });

  // A click before the core is ready is run once it is.
  let coreReady = null;
  Command1.addEventListener("click", () => coreReady?.then(command1Click));
  Command2.addEventListener("click", command2Click);

  // The form in the page's language: the first of the browser's languages
  // that the program has, by the program's rule. Its texts replace the
  // English ones the page is written in. Returns its place in the table.
  function showLanguage() {
    const list = [];
    let length = 0;
    for (const tag of navigator.languages ?? [navigator.language]) {
      if (length + tag.length + 1 > layout.textCapacity()) break;
      list.push(tag);
      length += tag.length + 1;
    }
    const text = list.join("\n");
    put(layout, text);
    const chosen = layout.chooseLanguage(text.length);
    // The page is written in the table's first language: nothing to change.
    if (chosen === 0) return chosen;
    const language = pageDesign.languages[chosen];
    document.documentElement.lang = `${language.code}-${pageDesign.region}`;
    document.title = language.texts.caption;
    byId("heading").textContent = language.texts.caption;
    // A text that is the same in every language (the web address, which the
    // page maker writes in parts) is left as it is.
    for (const [name, caption] of pageDesign.captions) {
      const control = byId(name);
      if (control.textContent !== language.texts[caption]) control.textContent = language.texts[caption];
    }
    document.querySelector('meta[name="description"]').content = language.description;
    return chosen;
  }

  // The form at the design's size in the person's text size (a CSS pixel of
  // the design is a sixteenth of it), wider as far as its texts need by the
  // program's rule: for the page's language, and for whatever the person's
  // settings do to the texts (another face, a larger size, wider spacing, a
  // minimum font size). Where that form is wider than the window, or its
  // controls where the table puts them cannot hold their texts as drawn, its
  // controls stack instead. Anew when the texts or the window change size.
  const root = document.documentElement;
  const form = byId("Form1");
  function fit() {
    root.removeAttribute("data-stacked"); // the texts are measured as the form shows them
    unit = pixel();
    const extra = String(extraWidth());
    if (root.style.getPropertyValue("--extra-width") !== extra) root.style.setProperty("--extra-width", extra);
    if ((pageDesign.clientWidth + Number(extra)) * unit > root.clientWidth + 0.5 || !holds())
      root.setAttribute("data-stacked", "");
  }

  // A pixel of the design as drawn. Not the root's reported font size: with a
  // minimum font size Chromium reports that minimum while 1rem stays the
  // default size.
  let unit = 1;
  function pixel() {
    const probe = document.createElement("div");
    probe.style.width = "calc(1600 * var(--px))";
    probe.style.visibility = "hidden";
    form.append(probe);
    const drawn = probe.getBoundingClientRect().width / 1600;
    probe.remove();
    return drawn || 1;
  }

  // The extra width, from every text the rule measures in one layout of the
  // page: the rule is asked once to learn which texts it measures, then again
  // with their widths.
  let asked = null; // the texts the rule measures, while it is asked which
  let measured = new Map(); // their widths, by row and text
  let widest = new Map(); // the widest text of each row measured
  function extraWidth() {
    asked = [];
    layout.extraWidth();
    const widths = widthsOf(asked);
    measured = new Map(asked.map(([row, text], i) => [`${row}\n${text}`, widths[i]]));
    widest = new Map();
    asked.forEach(([row, text], i) => {
      if (!widest.has(row) || widths[i] > measured.get(`${row}\n${widest.get(row)}`)) widest.set(row, text);
    });
    asked = null;
    return layout.extraWidth();
  }
  function textWidth(row, address, length) {
    const text = textAt(layout, address, length);
    if (!asked) return measured.get(`${row}\n${text}`) ?? widthsOf([[row, text]])[0];
    asked.push([row, text]);
    return 0;
  }

  // A copy of a control, its id and so its style too, showing a text,
  // unseen: the copies are gone before anything is drawn.
  function copyOf(row, text) {
    const copy = byId(pageDesign.controls[row]).cloneNode(false);
    copy.style.visibility = "hidden";
    if (copy.tagName === "INPUT") copy.value = text;
    else copy.textContent = text;
    return copy;
  }

  // How wide each control must be for each text, in the form's own pixels: a
  // copy of the control shows each text at its own width, all at once, in the
  // control's own face, size and spacing, whatever the person's settings
  // make of them.
  function widthsOf(texts) {
    const copies = texts.map(([row, text]) => {
      const copy = copyOf(row, text);
      copy.style.width = "max-content";
      copy.style.minWidth = "0";
      return copy;
    });
    form.append(...copies);
    const widths = copies.map((copy) => Math.ceil(copy.getBoundingClientRect().width / unit));
    for (const copy of copies) copy.remove();
    return widths;
  }

  // Whether the controls, where the table puts them in the form so widened,
  // hold their texts as drawn: each control showing the widest text it
  // shows (the box a full entry) within the form, its text within it, and
  // clear of every other.
  function holds() {
    const shown = pageDesign.controls.map((name, row) => {
      const control = byId(name);
      if (widest.has(row)) return copyOf(row, widest.get(row));
      if (control.tagName === "INPUT") return copyOf(row, "0".repeat(control.maxLength));
      return control;
    });
    const copies = shown.filter((control, row) => control !== byId(pageDesign.controls[row]));
    form.append(...copies);
    const edge = form.getBoundingClientRect();
    const boxes = shown.map((control) => control.getBoundingClientRect());
    const within = (box) =>
      box.left >= edge.left - 0.5 && box.right <= edge.right + 0.5 &&
      box.top >= edge.top - 0.5 && box.bottom <= edge.bottom + 0.5;
    const apart = (p, q) =>
      !p.width || !q.width || p.right <= q.left + 0.5 || q.right <= p.left + 0.5 ||
      p.bottom <= q.top + 0.5 || q.bottom <= p.top + 0.5;
    const held =
      shown.every((control, i) => within(boxes[i]) &&
        control.scrollWidth <= control.clientWidth + 1 && control.scrollHeight <= control.clientHeight + 1) &&
      boxes.every((p, i) => boxes.slice(i + 1).every((q) => apart(p, q)));
    for (const copy of copies) copy.remove();
    return held;
  }

  // Where the page's modules cannot run (no WebAssembly, or a host's policy
  // that forbids compiling them), the word that WebAssembly is missing in
  // place of the dead form (the one that script is missing is the page's
  // where none runs).
  function unavailable() {
    form.hidden = true;
    byId("needs-script").hidden = true;
    byId("needs-webassembly").hidden = false;
    byId("unavailable").hidden = false;
  }
  const decode = (base64) => {
    if (Uint8Array.fromBase64) return Uint8Array.fromBase64(base64);
    const bytes = atob(base64);
    const decoded = new Uint8Array(bytes.length);
    for (let i = 0; i < bytes.length; ++i) decoded[i] = bytes.charCodeAt(i);
    return decoded;
  };

  // The layout at once, before the page is first drawn: the form shows its
  // language and its width from the start. The core is compiled away from
  // the page's thread meanwhile; the box takes no key before its filter is
  // ready, and a Check clicked before then runs once it is.
  try {
    const made = new WebAssembly.Instance(new WebAssembly.Module(decode(layoutModule)), {
      form1: { textWidth },
    });
    layout = made.exports;
  } catch {
    unavailable();
    return;
  }
  layout._initialize?.();
  const language = showLanguage();
  fit();
  // A text whose size changes (a style the person applies, a face that
  // arrives) fits anew, before it is drawn; so does a window that changes
  // size. Fitting leaves the prompt as large as it was, so it does not call
  // itself again; nor does the first notice, of the size just fitted.
  const prompt = byId(pageDesign.captions.find(([, caption]) => caption === "prompt")[0]);
  const sizeOf = (box) => `${box.width} ${box.height}`;
  let promptSize = sizeOf(prompt.getBoundingClientRect());
  new ResizeObserver(() => {
    const size = sizeOf(prompt.getBoundingClientRect());
    if (size === promptSize) return;
    promptSize = size;
    fit();
  }).observe(prompt);
  addEventListener("resize", fit);
  // From a web host the core module is a file of its own beside the page.
  const coreBytes = pageDesign.coreFile
    ? fetch(pageDesign.coreFile).then((response) => response.arrayBuffer())
    : Promise.resolve(decode(coreModule));
  coreReady = coreBytes
    .then((bytes) => WebAssembly.instantiate(bytes, { form1 }))
    .then(({ instance }) => {
      core = instance.exports;
      core._initialize?.();
      core.setLanguage(language);
      Text1.readOnly = false;
      document.documentElement.dataset.ready = "";
    }, unavailable);
  // From a web host, the page keeps itself for use with no network; opened
  // from disk it needs none. At each load it asks the host for the worker
  // anew, past every cache and with no validator that a host could answer
  // 304 to (hosts may give two releases' workers the same date and size, and
  // so the same ETag), and registers it by its release: a new release is a
  // new script for the browser, which installs it at once.
  if (pageDesign.serviceWorker && "serviceWorker" in navigator && location.protocol !== "file:")
    fetch(pageDesign.serviceWorker, { cache: "no-store" })
      .then((response) => (response.ok ? response.text() : Promise.reject(new Error(response.status))))
      .then((worker) => {
        const release = /const release="([^"]+)"/.exec(worker)?.[1] ?? "";
        const url = `${pageDesign.serviceWorker}?release=${encodeURIComponent(release)}`;
        return navigator.serviceWorker.register(url, { updateViaCache: "none" });
      })
      .catch(() => {}); // offline: the release kept stays in service
})();
