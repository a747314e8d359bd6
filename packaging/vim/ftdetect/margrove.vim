" Margrove event scripts.
autocmd BufRead,BufNewFile *.mgs setfiletype margrove
