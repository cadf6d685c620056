// The page's script, the page maker and the node tests, as ESLint's
// recommended rules read them.
import js from "@eslint/js";
import globals from "globals";

export default [
  js.configs.recommended,
  {
    // The page's script runs as a classic script, after the core module's
    // base64 text the page maker writes in front of it.
    files: ["window/web/page/binding.js"],
    languageOptions: {
      sourceType: "script",
      globals: { ...globals.browser, coreModule: "readonly", pageDesign: "readonly" },
    },
  },
  {
    files: ["**/*.mjs"],
    languageOptions: { sourceType: "module", globals: globals.node },
  },
];
