local function strings(count)
   local s = ""
   local total = 0
   for i = 0, count - 1 do
      s = s .. "ab" .. (i % 10)
      if #s > 1000 then
         total = total + #s
         s = ""
      end
   end
   return total
end
print("strings " .. strings(1200000))
