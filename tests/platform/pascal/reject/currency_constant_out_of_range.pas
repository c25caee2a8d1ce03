var
  C: Currency;
begin
  C := 1e20;
  C := 922337203685477 + 1;
end.
