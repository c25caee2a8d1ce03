var
  Total: Integer;
begin
  Total := Totl + 1;
  Print(IntToStr(Totl));
end.
