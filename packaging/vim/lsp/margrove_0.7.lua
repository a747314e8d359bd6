-- Margrove's language server for event scripts (*.mgs), Neovim 0.7 and later.
-- One server serves every script; it finds each script's lists/ itself.
local margrove_client
vim.api.nvim_create_autocmd("FileType", {
  pattern = "margrove",
  callback = function(args)
    if not margrove_client or vim.lsp.client_is_stopped(margrove_client) then
      margrove_client = vim.lsp.start_client({
        name = "margrove",
        cmd = { "margrove-lists", "lsp" },
        root_dir = vim.fn.fnamemodify(args.file, ":p:h"),
      })
    end
    vim.lsp.buf_attach_client(args.buf, margrove_client)
  end,
})
