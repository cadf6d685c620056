"use strict";
// Form1's events in the page. The Check command and the entry filter run in
// the core module; this script hands it the page's elements (the window
// operations it calls) and routes each event to it. coreModule, the module in
// base64, and pageDesign, the controls in order and each language's texts,
// are written in front of this script when the page is made.
(() => {
  const byId = (id) => document.getElementById(id);
  const Text1 = byId("Text1");
  const Label1 = byId("Label1");
  const Command1 = byId("Command1");
  const Command2 = byId("Command2");
  const announcer = byId("announcer");
  const warning = byId("warning");
  const warningText = byId("warning-text");

  let core = null; // the module's exports, once it is ready
  const units = (address, length) => new Uint16Array(core.memory.buffer, address, length);
  const textAt = (address, length) => {
    let text = "";
    for (const unit of units(address, length)) text += String.fromCharCode(unit);
    return text;
  };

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
      const into = units(address, value.length);
      for (let i = 0; i < value.length; ++i) into[i] = value.charCodeAt(i);
    },
    setEntryText(address, length) {
      Text1.value = textAt(address, length);
    },
    showWarning(address, length) {
      if (resuming) {
        core.asyncify_stop_rewind();
        resuming = false;
        return;
      }
      warningText.textContent = textAt(address, length);
      warning.showModal();
      suspension = core.startSuspension();
      core.asyncify_start_unwind(suspension);
    },
    setCheckButtonFlag(value) {
      Command1.dataset.checkButtonFlag = String(value);
    },
    setResultLine(address, length) {
      showResult(textAt(address, length));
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
    const buffer = units(core.textBuffer(), text.length);
    for (let i = 0; i < text.length; ++i) buffer[i] = text.charCodeAt(i);
    return textAt(core.textBuffer(), core.filterTypedText(text.length));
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
    const buffer = units(core.textBuffer(), value.length);
    for (let i = 0; i < value.length; ++i) buffer[i] = value.charCodeAt(i);
    const length = core.keepWholeCharacters(value.length, Text1.selectionStart ?? value.length);
    if (length === value.length) return;
    const caret = core.keptCaret();
    Text1.value = textAt(core.textBuffer(), length);
    Text1.setSelectionRange(caret, caret);
  }
  Text1.addEventListener("input", (event) => {
    if (!event.isComposing) keepWholeCharacters();
  });

  Command1.addEventListener("click", () => ready.then(command1Click));
  Command2.addEventListener("click", command2Click);

  // The form in the page's language: the first of the browser's languages
  // that the program has, by the core's rule. Its texts replace the English
  // ones the page is written in.
  function showLanguage() {
    const list = [];
    let length = 0;
    for (const tag of navigator.languages ?? [navigator.language]) {
      if (length + tag.length + 1 > core.textCapacity()) break;
      list.push(tag);
      length += tag.length + 1;
    }
    const text = list.join("\n");
    const buffer = units(core.textBuffer(), text.length);
    for (let i = 0; i < text.length; ++i) buffer[i] = text.charCodeAt(i);
    const language = pageDesign.languages[core.chooseLanguage(text.length)];
    document.documentElement.lang = `${language.code}-${pageDesign.region}`;
    document.title = language.caption;
    byId("heading").textContent = language.caption;
    byId("Label2").textContent = language.prompt;
    Command1.textContent = language.check;
    Command2.textContent = language.clear;
  }

  // The form widens as far as its texts need, by the core's rule: for the
  // page's language, and for whatever the person's settings do to the texts
  // (another face, a larger size, wider spacing). Anew when those change.
  const root = document.documentElement;
  const form = byId("Form1");
  function fit() {
    root.style.setProperty("--extra-width", "0");
    root.style.setProperty("--extra-width", String(core.extraWidth()));
  }

  // How wide a control must be for a text, in the form's own pixels (on a
  // narrow screen every length is shrunk alike): the control itself shows
  // the text at its own width for a moment, before anything is drawn, in its
  // own face, size and spacing, whatever the person's settings make of them.
  function textWidth(row, address, length) {
    const control = byId(pageDesign.controls[row]);
    const shown = control.textContent;
    const { width, minWidth } = control.style;
    control.style.width = "max-content";
    control.style.minWidth = "0";
    control.textContent = textAt(address, length);
    const needed = control.getBoundingClientRect().width;
    control.textContent = shown;
    control.style.width = width;
    control.style.minWidth = minWidth;
    return Math.ceil((needed * pageDesign.clientWidth) / form.getBoundingClientRect().width);
  }
  form1.textWidth = textWidth;

  // Made at once, before the page is first drawn: the form shows its
  // language from the start, and takes no key before its filter is ready.
  const bytes = Uint8Array.from(atob(coreModule), (c) => c.charCodeAt(0));
  const instance = new WebAssembly.Instance(new WebAssembly.Module(bytes), { form1 });
  core = instance.exports;
  core._initialize?.();
  showLanguage();
  fit();
  // A text whose size changes (a style the person applies, a face that
  // arrives) fits anew, before it is drawn. Fitting moves controls but
  // resizes none of them, so it does not call itself again.
  new ResizeObserver(fit).observe(byId("Label2"));
  Text1.readOnly = false;
  const ready = Promise.resolve();
  // From a web host, the page keeps itself for use with no network; opened
  // from disk it needs none.
  if (pageDesign.serviceWorker && "serviceWorker" in navigator && location.protocol !== "file:")
    navigator.serviceWorker.register(pageDesign.serviceWorker).catch(() => {});
  document.documentElement.dataset.ready = "";
})();
