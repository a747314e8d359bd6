-- Margrove's language server for event scripts (*.mgs), Neovim 0.11 and later.
vim.lsp.config("margrove", {
  cmd = { "margrove-lists", "lsp" },
  filetypes = { "margrove" },
  root_markers = { "lists", "platform.txt" },
})
vim.lsp.enable("margrove")
